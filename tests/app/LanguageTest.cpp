// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainForm.h"
#include "CommandLine.h"

#include "console/ConsoleContents.h"
#include "platform/Language.h"

#include "ErrorBoxes.h"
#include "ScopedLanguage.h"
#include "TempDir.h"

#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using support::TempDir;

namespace {

const QStringList Shipped = {QStringLiteral("en")};

QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

} // namespace

TEST(Language, FollowsTheDesktopsFirstLanguageItCanSpeak)
{
    struct Case {
        QStringList desktop;
        const char* spoken;
    };
    const Case cases[] = {
        {{"ja-JP", "ja"}, "ja"},
        {{"C"}, "ja"}, // LANG=C, C.UTF-8, POSIX or unset
        {{}, "ja"},
        {{"en-US", "en"}, "en"},
        {{"en-GB"}, "en"},
        {{"de-DE", "de"}, "en"}, // no German shipped: English serves more presenters
        {{"de-DE", "de", "ja"}, "ja"}, // LANGUAGE=de:ja
        {{"de", "en", "ja"}, "en"},
        {{"pt_BR"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktop.join(QLatin1Char(':')).toStdString());
        EXPECT_EQ(platform::ChooseLanguage(c.desktop, Shipped), QString::fromLatin1(c.spoken));
    }
    EXPECT_EQ(platform::ShippedLanguages(), Shipped);
}

// Each kind of message the Qt-free code reports, worded by the window. The
// Japanese is also the core's own text, so the two can never drift apart.
TEST(Language, EveryMessageReadsInBothLanguages)
{
    using enum pool::TMessageKind;
    struct Case {
        pool::TMessage message;
        const char* japanese;
        const char* english;
    };
    const Case cases[] = {
        {{ListIndexOutOfRange, {"7"}}, "リストのインデックスが範囲を超えています (7)", "List index out of bounds (7)"},
        // A file name's own "%1" is not a place for an argument.
        {{FileCannotOpen, {"/p/100%1.csv"}}, "ファイル /p/100%1.csv は開けません", "The file /p/100%1.csv cannot be opened"},
        {{PrizeListCannotOpen, {"p.csv"}}, "賞品リスト p.csv は開けません", "The prize list p.csv cannot be opened"},
        {{PrizeCountNotWhole, {"p.csv", "2"}}, "賞品リスト p.csv の 2 行目の個数は 1 以上の整数ではありません",
            "In the prize list p.csv, the count on line 2 is not a whole number from 1 up"},
        {{PrizeNameMissing, {"p.csv", "3"}}, "賞品リスト p.csv の 3 行目に賞品名がありません", "In the prize list p.csv, line 3 has no prize"},
        {{PrizeListEmpty, {"p.csv"}}, "賞品リスト p.csv に賞品がありません", "The prize list p.csv has no prizes"},
        {{RecordUnreadable, {"r.csv"}}, "記録ファイル r.csv は読めません", "The record r.csv cannot be read"},
        {{NotARecord, {"r.csv"}}, "ファイル r.csv は抽選の記録ではありません", "The file r.csv is not a draw record"},
        {{DataFileChanged, {"d.csv"}}, "データファイル d.csv は記録の後で変更されています", "The data file d.csv has changed since the record was made"},
        {{PrizeListChanged, {"p.csv"}}, "賞品リスト p.csv は記録の後で変更されています", "The prize list p.csv has changed since the record was made"},
        {{RecordPrizeListMissing, {"p.csv"}}, "記録にある賞品リスト p.csv は開けません", "The prize list p.csv that the record names cannot be opened"},
        {{RecordDataFileMissing, {"d.csv"}}, "記録にあるデータファイル d.csv は開けません", "The data file d.csv that the record names cannot be opened"},
        {{NoRecord, {}}, "再開できる抽選の記録がありません", "There is no draw record to resume"},
        {{RecordNoHomeFolder, {}}, "抽選の記録を書き込めません (ホーム フォルダーがありません)。この読み込みの抽選は記録されません",
            "The draw record cannot be written (there is no home folder). The draws of this load go unrecorded"},
        {{RecordCannotBeWritten, {"/r", "Disk full"}}, "抽選の記録を書き込めません (/r: Disk full)。この読み込みの抽選は記録されません",
            "The draw record cannot be written (/r: Disk full). The draws of this load go unrecorded"},
        {{TimerUnavailable, {}}, "タイマーを取得できません", "No timer can be had from the system"},
        {{ResourcesShort, {}}, "システム リソースが足りません", "Not enough system resources"},
        {{VerifyFollows, {"7", "2"}}, "抽選 7 件、取り消し 2 件: すべて記録どおりです", "7 draws, 2 voids: all follow from the record"},
        {{VerifyFollows, {"1", "0"}}, "抽選 1 件、取り消し 0 件: すべて記録どおりです", "1 draw, 0 voids: all follow from the record"},
        {{VerifyFollows, {"0", "1"}}, "抽選 0 件、取り消し 1 件: すべて記録どおりです", "0 draws, 1 void: all follow from the record"},
        {{VerifyNoGenerator, {"2026-12-14T19:05:33+09:00"}}, "記録の 2026-12-14T19:05:33+09:00 からの抽選には乱数の状態がなく、確かめられません",
            "The draws from 2026-12-14T19:05:33+09:00 in the record have no generator state and cannot be checked"},
        {{VerifyVoidNotLast, {"1", "3"}}, "取り消し void 1 は記録どおりではありません: そこで取り消せるのは直前の抽選 3 番だけです",
            "Void 1 does not follow from the record: only draw 3, the one just before, could be voided there"},
        {{VerifyNothingToVoid, {"4"}}, "取り消し void 4 は記録どおりではありません: そこで取り消せる抽選がありません",
            "Void 4 does not follow from the record: there is no draw to void there"},
        {{VerifyPrizesGone, {"9"}}, "抽選 9 番は記録どおりではありません: 賞品はその前にすべて出ています",
            "Draw 9 does not follow from the record: every prize was given before it"},
        {{VerifyNothingLeft, {"9"}}, "抽選 9 番は記録どおりではありません: 引ける項目が残っていません",
            "Draw 9 does not follow from the record: no entry is left to draw"},
        {{VerifyLineDiffers, {"5", "17", "12"}}, "抽選 5 番は記録どおりではありません: 抽選では 17 行目、記録では 12 行目です",
            "Draw 5 does not follow from the record: the draw gives line 17, the record says line 12"},
        {{VerifyFieldsDiffer, {"5", "12"}}, "抽選 5 番は記録どおりではありません: 項目が 12 行目のものと違います",
            "Draw 5 does not follow from the record: its fields differ from those of line 12"},
        {{VerifyPrizeDiffers, {"1", "C", "A"}}, "抽選 1 番は記録どおりではありません: 抽選では「C」、記録では「A」です",
            "Draw 1 does not follow from the record: the draw gives “C”, the record says “A”"},
        {{BackdropCannotOpen, {"b.png"}}, "背景画像 b.png は開けません", "The backdrop picture b.png cannot be opened"},
        {{BackdropNotAPicture, {"b.png"}}, "背景画像 b.png は画像として読めません", "The backdrop picture b.png cannot be read as a picture"},
        {{BackdropTooLarge, {"b.png", "20000", "100"}}, "背景画像 b.png は大きすぎます (20000 × 100 ピクセル。一辺 16384 ピクセル、256 MB まで)",
            "The backdrop picture b.png is too large (20000 × 100 pixels; at most 16384 pixels a side and 256 MB)"},
        {{BackdropTooLargeToHold, {"b.png"}}, "背景画像 b.png は大きすぎます", "The backdrop picture b.png is too large"},
        {{WaveFormatShort, {}}, "WAVE の fmt チャンクが短すぎます", "the WAVE file’s fmt chunk is too short"},
        {{WaveFormatUnsupported, {"2", "4"}}, "対応していない WAVE の形式です (形式 2、4 ビット)", "a WAVE format that is not supported (format 2, 4 bits)"},
        {{WaveChannelsUnsupported, {"9"}}, "チャンネル数 9 の WAVE には対応していません", "WAVE files with 9 channels are not supported"},
        {{WaveRateUnsupported, {"500"}}, "標本化周波数 500 Hz の WAVE には対応していません", "WAVE files sampled at 500 Hz are not supported"},
        {{WaveFormatBroken, {}}, "WAVE の fmt チャンクが壊れています", "the WAVE file’s fmt chunk is broken"},
        {{NotAWave, {}}, "WAVE ファイルではありません", "not a WAVE file"},
        {{WaveWithoutFormat, {}}, "WAVE に fmt チャンクがありません", "the WAVE file has no fmt chunk"},
        {{WaveWithoutSound, {}}, "WAVE に音のデータがありません", "the WAVE file holds no sound"},
        {{SoundFileTooLarge, {}}, "大きすぎます", "too large"},
        // The system's own words pass through as they are.
        {{SoundFileUnreadable, {"No such file or directory"}}, "No such file or directory", "No such file or directory"},
        {{SoundModuleMissing, {"x.so: cannot open shared object file"}},
            "効果音の部品を読み込めません (x.so: cannot open shared object file)。音は鳴らさずに続けます",
            "The sound effects module cannot be loaded (x.so: cannot open shared object file). Going on without sound"},
    };
    bool kindSeen[pool::MessageKinds] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.japanese);
        kindSeen[static_cast<int>(c.message.Kind)] = true;
        EXPECT_EQ(c.message.Text(), c.japanese);
        {
            support::ScopedLanguage japanese(QStringLiteral("ja"));
            EXPECT_EQ(platform::Words(c.message), QString::fromUtf8(c.japanese));
        }
        support::ScopedLanguage english(QStringLiteral("en"));
        EXPECT_EQ(platform::Words(c.message), QString::fromUtf8(c.english));
    }
    for (int kind = 0; kind < pool::MessageKinds; ++kind)
        EXPECT_TRUE(kindSeen[kind]) << "no row for message kind " << kind;
}

// The window as each presenter meets it: menus with their access keys, the
// open dialog, an error box and the console's lines.
TEST(Language, TheWindowSpeaksTheChosenLanguage)
{
    struct Case {
        const char* language;
        QStringList titles;
        QStringList fileMenu;
        QStringList viewMenu;
        QStringList helpMenu;
        QString dialogTitle;
        QStringList filters;
        QString cannotOpen;
        QString nextPress;
        QString left;
        QString entry;
    };
    const Case cases[] = {
        {"ja", {"ファイル(&F)", "表示(&V)", "ヘルプ(&H)"}, {"開く(&O)...\tCtrl+O", "抽選(&S)\tEnter", "ドラムロール(&R)\tD", "終了(&X)\tAlt+F4"},
            {"メニューバー(&M)\tEsc", "全画面表示(&F)\tAlt+Enter", "効果音(&S)\tM"}, {"バージョン情報(&A)..."}, "入力ファイルを選択してください。",
            {"CSV ファイル (*.csv)", "全てのファイル (*.*)"}, "ファイル missing.csv は開けません.", "次の当選者を抽選", "残り 3 件", "まだ抽選していません"},
        {"en", {"&File", "&View", "&Help"}, {"&Open...\tCtrl+O", "&Draw\tEnter", "Drum &Roll\tD", "E&xit\tAlt+F4"},
            {"&Menu Bar\tEsc", "&Full Screen\tAlt+Enter", "&Sound Effects\tM"},
            {"&About Tessaran..."}, "Choose the data file", {"CSV files (*.csv)", "All files (*.*)"}, "The file missing.csv cannot be opened.",
            "Draw the next winner", "3 entries left", "none yet"},
    };
    TempDir dir;
    support::ScopedCurrentDir inDir(dir.Path(""));
    dir.Write("data.csv", "a\nb\nc\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        support::ScopedLanguage language(QString::fromLatin1(c.language));
        support::ErrorBoxes boxes;
        TForm1 form({.StartFile = QStringLiteral("missing.csv")});
        form.show();
        QStringList titles;
        for (const QAction* menu : form.menuBar()->actions())
            titles << menu->text();
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(Captions(form.FileMenu()), c.fileMenu);
        EXPECT_EQ(Captions(form.ViewMenu()), c.viewMenu);
        EXPECT_EQ(Captions(form.HelpMenu()), c.helpMenu);
        const QFileDialog* dialog = form.OpenDialog();
        EXPECT_EQ(dialog->windowTitle(), c.dialogTitle);
        EXPECT_EQ(dialog->nameFilters(), c.filters);
        EXPECT_EQ(boxes.Texts(), QStringList{c.cannotOpen});

        form.Session().Load(dir.Path("data.csv"));
        const console::TConsoleContents contents = console::ReadContents(form.Session(), false);
        EXPECT_EQ(contents.Next, c.nextPress);
        EXPECT_EQ(contents.Left, c.left);
        EXPECT_EQ(contents.Entry, c.entry);
    }
}

// The real program picks its language from the environment as a desktop
// session hands it over, --help and --version before any window.
TEST(Language, TheProgramAnswersInTheDesktopsLanguage)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> environment;
        const char* help;
        const char* licence;
    };
    const Case cases[] = {
        {{}, "使い方を表示して終了します", "保証は一切ありません"},
        {{{"LANG", "C.UTF-8"}}, "使い方を表示して終了します", "保証は一切ありません"},
        {{{"LANG", "ja_JP.UTF-8"}}, "使い方を表示して終了します", "保証は一切ありません"},
        {{{"LANG", "en_US.UTF-8"}}, "Show this help and exit", "There is NO WARRANTY"},
        {{{"LANG", "de_DE.UTF-8"}}, "Show this help and exit", "There is NO WARRANTY"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:ja"}}, "使い方を表示して終了します", "保証は一切ありません"},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}}, "Show this help and exit", "There is NO WARRANTY"},
    };
    for (const Case& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        QString trace;
        for (const auto& [name, value] : c.environment) {
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            trace += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        SCOPED_TRACE(trace.toStdString());
        for (const auto& [option, expected] : {std::pair{"--help", c.help}, std::pair{"--version", c.licence}}) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(TESSARAN_BINARY), {QString::fromLatin1(option)});
            ASSERT_TRUE(process.waitForFinished(20000));
            EXPECT_EQ(process.exitCode(), 0);
            const QString output = QString::fromUtf8(process.readAllStandardOutput());
            EXPECT_TRUE(output.contains(QString::fromUtf8(expected))) << option << ": " << output.toStdString();
        }
    }
}
