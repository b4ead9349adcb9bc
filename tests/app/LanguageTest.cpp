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

// The list handed to ChooseLanguage beside the desktop's own. Japanese is not in it, being the
// messages' own text, yet it can be chosen: the first test expects "ja" with this list.
const QStringList Shipped = {QStringLiteral("en")};

// Kana, kanji, Japanese punctuation and the full-width forms: none of them
// belongs in an English text.
bool HasJapanese(const QString& text)
{
    // Goes by whole code points, so a surrogate pair counts as one character and not as two
    // halves. Typographic signs such as “ ”, ’ and × lie outside every range here, which lets the
    // English wordings use them.
    for (const char32_t c : text.toUcs4()) {
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
            (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
            return true;
    }
    return false;
}

// Leaves the separators out, so the expected lists hold only words. The text keeps its & for the
// access key and, after a tab, the key shown beside it.
QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            captions << action->text();
    return captions;
}

} // namespace

// The desktop's languages are taken in order and the first one that can be spoken wins. When none
// can, an empty list or "C" gives Japanese and a real language gives English.
TEST(Language, FollowsTheDesktopsFirstLanguageItCanSpeak)
{
    struct Case {
        QStringList desktop;
        const char* spoken;
    };
    // For example {"de-DE", "de", "ja"} passes over German twice and ends at "ja", while {"de",
    // "en", "ja"} stops at "en" before Japanese is reached. The region makes no difference to
    // en-US and en-GB, and pt_BR, written with an underscore, falls back to English as German
    // does.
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
    // A language added to the program fails here until Shipped, and with it the cases above, are
    // brought up to date.
    EXPECT_EQ(platform::ShippedLanguages(), Shipped);
}

// Each kind of message the program reports, worded in each language: the
// Japanese is also the message's own text, so the two can never drift apart,
// and no English wording keeps a Japanese character.
TEST(Language, EveryMessageReadsInBothLanguages)
{
    using enum pool::TMessageKind;
    // The message is a kind, its arguments as text and the reasons nested in it; the two strings
    // are the complete wording expected, arguments filled in.
    struct Case {
        pool::TMessage message;
        const char* japanese;
        const char* english;
    };
    // A kind has several rows where its wording depends on the arguments. VerifyFollows takes the
    // number of draws and of voids: {"7", "2"} gives "7 draws, 2 voids", {"1", "0"} gives "1 draw,
    // 0 voids" and {"0", "1"} gives "0 draws, 1 void", while the Japanese keeps one form.
    // TwoReasons nests for three causes: its second reason is itself a pair, and the parts are
    // joined by "; " in English and by "。" in Japanese.
    const Case cases[] = {
        {{ListIndexOutOfRange, {"7"}}, "リストのインデックスが範囲を超えています (7)", "List index out of bounds (7)"},
        // A file name's own "%1" is not a place for an argument.
        {{FileCannotOpen, {"/p/100%1.csv"}}, "ファイル /p/100%1.csv は開けません", "The file /p/100%1.csv cannot be opened"},
        {{PrizeListCannotOpen, {"p.csv"}}, "賞品リスト p.csv は開けません", "The prize list p.csv cannot be opened"},
        {{PrizeCountNotWhole, {"p.csv", "2"}}, "賞品リスト p.csv の 2 行目の個数は 1 以上の整数ではありません",
            "In the prize list p.csv, the count on line 2 is not a whole number from 1 up"},
        {{PrizeBatchNotWhole, {"p.csv", "4"}}, "賞品リスト p.csv の 4 行目の一度に引く数は 1 以上の整数ではありません",
            "In the prize list p.csv, the number drawn at a press on line 4 is not a whole number from 1 up"},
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
        {{SoundDecodeUnfinished, {}}, "読み終わりませんでした", "reading did not finish"},
        {{SoundDecodedNothing, {}}, "音のデータがありません", "no sound in it"},
        {{NotASoundFile, {}}, "音のファイルとして読めません", "cannot be read as a sound file"},
        {{SoundFormatNoReader, {}}, "この形式を読む仕組みがありません", "nothing here can read this format"},
        {{SoundFormatUnreadable, {}}, "音の形式が読めません", "the sound’s format cannot be read"},
        {{SoundOutputCannotOpen, {}}, "音声の出力を開けません", "the sound output cannot be opened"},
        {{SoundOutputCannotWrite, {}}, "音声の出力に書き込めません", "the sound output cannot be written to"},
        {{SoundOutputMissing, {}}, "音声の出力先がありません", "there is no sound output"},
        // A reason is worded in the same language as the message around it.
        {{SoundCannotPlay, {}, {{SoundOutputMissing, {}}}}, "効果音を鳴らせません (音声の出力先がありません)。音は鳴らさずに続けます",
            "Sound effects cannot be played (there is no sound output). Going on without sound"},
        {{SoundFileCannotPlay, {"/s/draw.wav"}, {{WaveChannelsUnsupported, {"9"}}}},
            "効果音のファイルを読めません: /s/draw.wav (チャンネル数 9 の WAVE には対応していません)。この音は鳴りません",
            "Cannot read the sound file /s/draw.wav (WAVE files with 9 channels are not supported). That sound will not play"},
        // The system's own words pass through as they are.
        {{SystemReason, {"No such file or directory"}}, "No such file or directory", "No such file or directory"},
        {{SoundFileCannotPlay, {"/s/roll.ogg"}, {{SystemReason, {"Permission denied"}}}},
            "効果音のファイルを読めません: /s/roll.ogg (Permission denied)。この音は鳴りません",
            "Cannot read the sound file /s/roll.ogg (Permission denied). That sound will not play"},
        {{NoDisplay, {}, {{TwoReasons, {}, {{WaylandUnreachable, {"\"wayland-1\""}}, {XDisplayUnnamed, {}}}}}},
            "画面を開けません: Wayland ディスプレイ \"wayland-1\" に接続できません。X ディスプレイが指定されていません（DISPLAY が空です）",
            "cannot open a window: cannot reach the Wayland display \"wayland-1\"; no X display is named (DISPLAY is empty)"},
        {{TwoReasons, {}, {{PlatformMissing, {"\"eglfs\""}}, {TwoReasons, {}, {{PlatformCannotStart, {"\"vnc\""}}, {XUnreachable, {"\":7\""}}}}}},
            "Qt のプラットフォーム \"eglfs\" がありません。Qt のプラットフォーム \"vnc\" を開始できません。X ディスプレイ \":7\" に接続できません",
            "Qt has no platform \"eglfs\"; Qt's platform \"vnc\" cannot start; cannot reach the X display \":7\""},
        {{WaylandPluginMissing, {"\"wayland-0\""}}, "Wayland ディスプレイ \"wayland-0\" に接続する Qt のプラグインがありません（パッケージ qt6-wayland）",
            "Qt has no plugin to reach the Wayland display \"wayland-0\" (package qt6-wayland)"},
        {{XPluginMissing, {}}, "X ディスプレイに接続する Qt のプラグインがありません（パッケージ qt6-base の xcb）",
            "Qt has no plugin to reach an X display (xcb, in package qt6-base)"},
        {{UnknownOption, {"frobnicate"}}, "オプション frobnicate は使えません", "unknown option frobnicate"},
        {{OneFileOnly, {}}, "ファイルは一つだけ指定してください", "give only one file"},
        {{ResumeWithVerify, {}}, "--resume と --verify は同時に使えません", "--resume and --verify cannot be used together"},
        {{VoidQuestion, {"No.001 Sato"}}, "最後に引いた当選者を取り消しますか？\nNo.001 Sato", "Void the last winner drawn?\nNo.001 Sato"},
        {{SoundModuleMissing, {}, {{SystemReason, {"x.so: cannot open shared object file"}}}},
            "効果音の部品を読み込めません (x.so: cannot open shared object file)。音は鳴らさずに続けます",
            "The sound effects module cannot be loaded (x.so: cannot open shared object file). Going on without sound"},
        {{SealCannotBeWritten, {"/s/seals", "Permission denied"}}, "封印を書き込めません (/s/seals: Permission denied)",
            "Cannot write the seal (/s/seals: Permission denied)"},
        {{SealNoHomeFolder, {}}, "封印を書き込めません (ホーム フォルダーがありません)", "Cannot write the seal (there is no home folder)"},
        {{SealNoRandomness, {}}, "封印の秘密を作る乱数を得られません", "Cannot get random bytes for the seal's secret"},
        {{SealSecretMissing, {"/s/a.secret"}}, "封印の秘密 /s/a.secret がありません。封印なしで抽選します",
            "The seal's secret /s/a.secret is missing. The draw goes on without a seal"},
        {{SealSecretUnreadable, {"/s/a.secret"}}, "封印の秘密 /s/a.secret は読めません。封印なしで抽選します",
            "The seal's secret /s/a.secret cannot be read. The draw goes on without a seal"},
        {{SealSecretOpenToOthers, {"/s/a.secret"}}, "封印の秘密 /s/a.secret はほかの人も読めるため使えません。封印なしで抽選します",
            "The seal's secret /s/a.secret is readable by others and is not used. The draw goes on without a seal"},
        {{SealSecretWrongLength, {"/s/a.secret", "31"}},
            "封印の秘密 /s/a.secret の長さが違います (31 バイト、32 バイトのはずです)。封印なしで抽選します",
            "The seal's secret /s/a.secret has the wrong length (31 bytes instead of 32). The draw goes on without a seal"},
        {{SealFilesChanged, {"/p/data.csv"}}, "ファイル /p/data.csv は封印の後で変更されています。封印なしで抽選します",
            "File /p/data.csv has changed since it was sealed. The draw goes on without a seal"},
        {{SealMade, {"ab12", "AB12", "data.csv.seal.png"}}, "封印 ab12\n読み上げ用 AB12\nQR コード data.csv.seal.png",
            "Seal ab12\nTo read aloud AB12\nQR code data.csv.seal.png"},
        {{VerifySealedFileDiffers, {"/p/data.csv"}}, "ファイル /p/data.csv は封印したときのものではありません",
            "File /p/data.csv is not the one that was sealed"},
        {{VerifySealDoesNotOpen, {}}, "記録の秘密では封印が開きません", "The record's secret does not open the seal"},
        {{VerifyStateNotFromDigits, {"4271"}}, "最初の乱数の状態が秘密と観客の数字 4271 から求めたものではありません",
            "The first generator state does not follow from the secret and the audience's number 4271"},
        {{VerifyReseeded, {"2026-12-14T19:05:33+09:00"}}, "記録の 2026-12-14T19:05:33+09:00 からの抽選は乱数を選び直しています",
            "The draws from 2026-12-14T19:05:33+09:00 in the record were seeded afresh"},
        {{VerifySealed, {"ab12", "4271"}}, "封印 ab12、観客の数字 4271", "Seal ab12, audience's number 4271"},
        {{OptionsTogether, {"--seal", "--verify"}}, "--seal と --verify は同時に使えません", "--seal and --verify cannot be used together"},
    };
    // One flag for each kind, indexed by the enumerator's value, so the kinds have to run from 0
    // to MessageKinds - 1 without a gap.
    bool kindSeen[pool::MessageKinds] = {};
    // A reason is raised with the message around it.
    const auto see = [&kindSeen](const pool::TMessage& message, const auto& self) -> void {
        // Marks the kind, then goes down into its reasons. A lambda cannot name itself, so it is
        // handed itself as the second argument.
        kindSeen[static_cast<int>(message.Kind)] = true;
        // Reasons may hold reasons of their own, to any depth. XUnreachable is marked only this
        // way, two levels down in the row where one TwoReasons holds another.
        for (const pool::TMessage& reason : message.Reasons)
            self(reason, self);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.japanese);
        see(c.message, see);
        EXPECT_EQ(c.message.Text(), c.japanese);
        // The rows' arguments are ASCII: whatever Japanese a wording holds is the table's.
        if (c.message.Kind != SystemReason) {
            // Guards the table itself: an English wording put in the Japanese column would
            // otherwise pass wherever the program holds the same mistake. SystemReason is left out
            // because its text is the argument alone, in ASCII here.
            EXPECT_TRUE(HasJapanese(QString::fromUtf8(c.japanese)));
        }
        {
            // The inner block ends the Japanese setting before the English one is made, so the two
            // never overlap.
            support::ScopedLanguage japanese(QStringLiteral("ja"));
            EXPECT_EQ(platform::Words(c.message), QString::fromUtf8(c.japanese));
        }
        support::ScopedLanguage english(QStringLiteral("en"));
        const QString words = platform::Words(c.message);
        EXPECT_EQ(words, QString::fromUtf8(c.english));
        // Looks at the program's words and not at the table's column, so a stray Japanese
        // character is reported even where the comparison above has failed already.
        EXPECT_FALSE(HasJapanese(words)) << words.toStdString();
    }
    // A kind added to the program without a row fails here with its number, which is the
    // enumerator's value. The rows alone could not show that a kind is missing.
    for (int kind = 0; kind < pool::MessageKinds; ++kind)
        EXPECT_TRUE(kindSeen[kind]) << "no row for message kind " << kind;
}

// The window as each presenter meets it: menus with their access keys, the
// open dialog, the error boxes of a load and of its party's picture, and the
// console's lines.
TEST(Language, TheWindowSpeaksTheChosenLanguage)
{
    // What a presenter sees in one language. The picture's message keeps a %1, since the path of
    // the temporary folder is known only while the test runs; the other texts are complete.
    struct Case {
        const char* language;
        QStringList titles;
        QStringList fileMenu;
        QStringList viewMenu;
        QStringList helpMenu;
        QString dialogTitle;
        QStringList filters;
        QString cannotOpen;
        const char* brokenPicture;
        QString nextPress;
        QString left;
        QString entry;
    };
    // The access letter may differ by language while the key after the tab stays the same: Draw is
    // &S in Japanese and &D in English, with Enter beside it in both.
    const Case cases[] = {
        {"ja", {"ファイル(&F)", "表示(&V)", "ヘルプ(&H)"}, {"開く(&O)...\tCtrl+O", "抽選(&S)\tEnter", "ドラムロール(&R)\tD", "終了(&X)\tAlt+F4"},
            {"メニューバー(&M)\tEsc", "全画面表示(&F)\tAlt+Enter", "表示先(&O)", "次の画面へ(&N)\tS", "効果音(&S)\tM"},
            {"キー一覧(&K)\tF1", "バージョン情報(&A)..."}, "入力ファイルを選択してください。",
            {"CSV ファイル (*.csv)", "全てのファイル (*.*)"}, "ファイル missing.csv は開けません.", "背景画像 %1 は画像として読めません.", "次の当選者を抽選", "残り 3 件", "まだ抽選していません"},
        {"en", {"&File", "&View", "&Help"}, {"&Open...\tCtrl+O", "&Draw\tEnter", "Drum &Roll\tD", "E&xit\tAlt+F4"},
            {"&Menu Bar\tEsc", "&Full Screen\tAlt+Enter", "Show &On", "&Next Screen\tS", "&Sound Effects\tM"},
            {"&Keys\tF1", "&About Tessaran..."}, "Choose the data file", {"CSV files (*.csv)", "All files (*.*)"}, "The file missing.csv cannot be opened.",
            "The backdrop picture %1 cannot be read as a picture.", "Draw the next winner", "3 entries left", "none yet"},
    };
    TempDir dir;
    // The start file is named by a relative path, so the folder has to be current before a form is
    // shown. Declared after dir, it is undone before dir is.
    support::ScopedCurrentDir inDir(dir.Path(""));
    dir.Write("data.csv", "a\nb\nc\n");
    // The file is there and can be opened, but its bytes are plain text; that brings the message
    // for a file that is no picture and not the one for a file that cannot be opened. The path
    // returned goes into the expected box.
    const std::string picture = dir.Write("backdrop.jpg", "JFIF, but only in name");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the form is made, so that everything the form words, from its menus to its
        // first error box, is in this language. Declared first, it also outlasts the form.
        support::ScopedLanguage language(QString::fromLatin1(c.language));
        support::ErrorBoxes boxes;
        // The missing file gives one box; the picture in the same folder is not reported until a
        // data file beside it is loaded.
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

        // Loaded by its full path, so the picture found beside it is named by a full path too.
        form.Session().Load(dir.Path("data.csv"));
        // The boxes pile up, as nothing clears them between the two loads: the first is still
        // there and the picture's comes after it. The broken picture does not stop the load, as
        // the three entries counted below show.
        EXPECT_EQ(boxes.Texts(), (QStringList{c.cannotOpen, QString::fromUtf8(c.brokenPicture).arg(QString::fromStdString(picture))}))
            << boxes.Texts().join(QLatin1Char('\n')).toStdString();
        // Read after the load and before any draw: all three lines of data.csv are left and no
        // entry has been drawn.
        const console::TConsoleContents contents = console::ReadContents(form.Session());
        EXPECT_EQ(contents.Next, c.nextPress);
        EXPECT_EQ(contents.Left, c.left);
        EXPECT_EQ(contents.Entry, c.entry);
    }
}

// The real program picks its language from the environment as a desktop
// session hands it over, --help and --version before any window.
TEST(Language, TheProgramAnswersInTheDesktopsLanguage)
{
    // The variables to set, which are laid over an environment cleared of its language settings,
    // and a phrase to be found in the output of --help and of --version.
    struct Case {
        std::vector<std::pair<const char*, const char*>> environment;
        const char* help;
        const char* licence;
    };
    // LANGUAGE outranks LANG and may hold a list. LANG=en_US.UTF-8 with LANGUAGE=de:ja passes over
    // German and answers in Japanese, though LANG alone would give English; LANG=C.UTF-8 with
    // LANGUAGE=en answers in English, though C alone would give Japanese.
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
        // Starts from the test's own environment, so that whatever else the program needs to
        // start, such as library paths, stays in place.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL and LC_MESSAGES go as well as LANG, for they outrank it and would let the
        // language of the machine running the tests through. With DISPLAY and WAYLAND_DISPLAY gone
        // no window system is named, so both options must answer without one.
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        QString trace;
        for (const auto& [name, value] : c.environment) {
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            trace += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(name), QString::fromLatin1(value));
        }
        SCOPED_TRACE(trace.toStdString());
        // Each option runs in a process of its own, so the language is chosen afresh from the
        // environment each time.
        for (const auto& [option, expected] : {std::pair{"--help", c.help}, std::pair{"--version", c.licence}}) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(TESSARAN_BINARY), {QString::fromLatin1(option)});
            // Up to 20 seconds, then the test ends here: a program still running has neither an
            // exit code nor a complete output to check.
            ASSERT_TRUE(process.waitForFinished(20000));
            EXPECT_EQ(process.exitCode(), 0);
            // Read as UTF-8 in every case, including the one that sets no locale at all, where the
            // program still has to write its Japanese in UTF-8.
            const QString output = QString::fromUtf8(process.readAllStandardOutput());
            EXPECT_TRUE(output.contains(QString::fromUtf8(expected))) << option << ": " << output.toStdString();
        }
    }
}
