// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainForm.h"
#include "console/ConsoleContents.h"
#include "console/ConsoleWindow.h"
#include "console/StagePreview.h"
#include "console/TextRows.h"
#include "draw/Seal.h"
#include "presentation/AudienceView.h"
#include "presentation/StagedDraw.h"

#include "ErrorBoxes.h"
#include "ScopedLanguage.h"
#include "TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using console::TFieldState;

// Sends a key press to a widget; true when the widget took it.
bool Press(QWidget& widget, int key, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
    event.ignore();
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

class ConsoleTest : public testing::Test {
protected:
    // Loads the data (and a prize list beside it), shows the window and
    // opens a console on it, wired as the window wires its own.
    void Open(const std::string& data, const std::string& prizes = {})
    {
        if (!prizes.empty())
            dir.Write("prizes.csv", prizes);
        form.show();
        form.Session().Load(dir.Write("data.csv", data));
        panel = std::make_unique<console::TConsoleWindow>(
            form.Session(), form.Sequence(), *form.View(), clock, form.Dispatch());
        panel->OnChooseCard([this](std::size_t card) { form.Session().ChooseCard(card); });
        panel->resize(1280, 720);
        panel->show();
    }

    // Answers the next question box with `button`; the text it asked goes to *asked.
    static void Answer(QMessageBox::StandardButton button, QString* asked)
    {
        QTimer::singleShot(0, [button, asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            *asked = box->text();
            box->button(button)->click();
        });
    }

    support::ErrorBoxes boxes;
    support::TempDir dir;
    TForm1 form{{.Record = {.Enabled = false}}};
    console::TLoadClock clock{form.Session()};
    std::unique_ptr<console::TConsoleWindow> panel;
};

// With a batch on the stage, a click on a card's row chooses it, or a
// card's number typed on the console does; 取り消し then asks about that
// winner and voids that card alone.
TEST_F(ConsoleTest, ACardChosenOnTheConsoleIsTheOneVoided)
{
    std::string people;
    for (int i = 1; i <= 12; ++i)
        people += "No." + std::to_string(i) + ",d,n" + std::to_string(i) + "\n";
    Open(people, "6/3,賞\n");
    EXPECT_TRUE(Press(*panel, Qt::Key_Return));
    ASSERT_NE(form.Session().Batch(), nullptr);
    EXPECT_FALSE(panel->VoidButton()->isEnabled()) << "no card chosen";
    const auto winner = [&](std::size_t card) {
        return form.Session().Winners()[form.Session().Batch()->Cards[card].Winner];
    };

    console::TTextRows* list = panel->FieldList();
    ASSERT_EQ(list->Count(), 3u);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(1).center());
    EXPECT_EQ(form.Session().ChosenCard(), std::optional<std::size_t>(1));
    EXPECT_TRUE(panel->VoidButton()->isEnabled());
    QString asked;
    Answer(QMessageBox::Yes, &asked);
    panel->VoidButton()->click();
    EXPECT_TRUE(asked.contains(QString::fromStdString(winner(1).Shown[2]))) << asked.toStdString();
    EXPECT_TRUE(form.Session().Batch()->Cards[1].Voided);
    EXPECT_FALSE(form.Session().Batch()->Cards[0].Voided);

    EXPECT_TRUE(Press(*panel, Qt::Key_3));
    EXPECT_EQ(form.Session().ChosenCard(), std::optional<std::size_t>(2));
    Answer(QMessageBox::Yes, &asked);
    panel->VoidButton()->click();
    EXPECT_TRUE(asked.contains(QString::fromStdString(winner(2).Shown[2]))) << asked.toStdString();
    EXPECT_TRUE(form.Session().Batch()->Cards[2].Voided);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

struct Field {
    const char* text;
    TFieldState state;
};

// Every line alike, so whichever is drawn the console reads the same.
const char* const SixFields = "No.001,営業部,山田　太郎,特賞,やまだたろう,メモ\n";

} // namespace

// What the console says for a table of states (the prize draws last: their
// list stays beside the data file), read from the console itself
// right after the presses: it follows each step without waiting for a paint.
TEST_F(ConsoleTest, ContentsFollowTheDraw)
{
    struct Case {
        const char* what;
        std::string data;
        std::string prizes;
        std::vector<int> keys;
        const char* entry;
        std::vector<Field> fields;
        const char* next;
        const char* left;
        std::vector<const char*> tiers;   // "prize left/of"
        std::vector<const char*> winners; // newest first
        std::vector<bool> voided;
        bool canVoid;
    };
    const std::string two = std::string(SixFields) + SixFields;
    const std::string three = two + SixFields;
    const int Enter = Qt::Key_Return;
    const Case cases[] = {
        {"nothing drawn", two, "", {}, "まだ抽選していません", {}, "次の当選者を抽選", "残り 2 件", {}, {}, {}, false},
        {"mid-entry: every field, the unseen and the never shown marked", two, "", {Enter, Enter}, nullptr,
            {{"No.001", TFieldState::Seen}, {"営業部", TFieldState::Seen}, {"山田　太郎", TFieldState::Pending},
                {"特賞", TFieldState::Pending}, {"やまだたろう", TFieldState::Never}, {"メモ", TFieldState::Never}},
            "3 番目の項目を表示", "残り 1 件", {}, {"1. No.001　営業部　山田　太郎　特賞"}, {false}, true},
        {"entry complete", two, "", {Enter, Enter, Enter, Enter}, nullptr,
            {{"No.001", TFieldState::Seen}, {"営業部", TFieldState::Seen}, {"山田　太郎", TFieldState::Seen},
                {"特賞", TFieldState::Seen}, {"やまだたろう", TFieldState::Never}, {"メモ", TFieldState::Never}},
            "次の当選者を抽選", "残り 1 件", {}, {"1. No.001　営業部　山田　太郎　特賞"}, {false}, true},
        {"pool empty", "7,佐藤\n", "", {Enter, Enter, Enter}, "1 行目",
            {{"7", TFieldState::Seen}, {"佐藤", TFieldState::Seen}}, "抽選できる残りがありません", "残り 0 件", {},
            {"1. 7　佐藤"}, {false}, true},
        {"Shift_JIS file decoded as the stage decodes it", "1,\x8eR\x93\x63\x89\xd4\x8eq,x\n", "", {Enter}, "1 行目",
            {{"1", TFieldState::Seen}, {"山田花子", TFieldState::Pending}, {"x", TFieldState::Pending}},
            "2 番目の項目を表示", "残り 0 件", {}, {"1. 1　山田花子　x"}, {false}, true},
        {"blanked: the next press only brings the stage back", two, "", {Enter, Qt::Key_B}, nullptr,
            {{"No.001", TFieldState::Seen}, {"営業部", TFieldState::Pending}, {"山田　太郎", TFieldState::Pending},
                {"特賞", TFieldState::Pending}, {"やまだたろう", TFieldState::Never}, {"メモ", TFieldState::Never}},
            "画面を元に戻す（抽選はしません）", "残り 1 件", {}, {"1. No.001　営業部　山田　太郎　特賞"}, {false}, true},
        {"prize draw mid-tier: the prize in the fourth place", three, "1,特賞\n3,７等\n",
            {Enter, Enter, Enter, Enter, Enter}, nullptr,
            {{"No.001", TFieldState::Seen}, {"営業部", TFieldState::Pending}, {"山田　太郎", TFieldState::Pending},
                {"賞品：７等 1/3", TFieldState::Pending}, {"特賞", TFieldState::Never},
                {"やまだたろう", TFieldState::Never}, {"メモ", TFieldState::Never}},
            "2 番目の項目を表示", "残り 1 件", {"特賞 0/1", "７等 2/3"},
            {"2. No.001　営業部　山田　太郎 — ７等 1/3", "1. No.001　営業部　山田　太郎 — 特賞 1/1"}, {false, false},
            true},
        {"prize draw: the prize comes next, then the next prize's draw", three, "1,特賞\n3,７等\n",
            {Enter, Enter, Enter}, nullptr,
            {{"No.001", TFieldState::Seen}, {"営業部", TFieldState::Seen}, {"山田　太郎", TFieldState::Seen},
                {"賞品：特賞 1/1", TFieldState::Pending}, {"特賞", TFieldState::Never},
                {"やまだたろう", TFieldState::Never}, {"メモ", TFieldState::Never}},
            "賞品を表示", "残り 2 件", {"特賞 0/1", "７等 3/3"}, {"1. No.001　営業部　山田　太郎 — 特賞 1/1"}, {false},
            true},
        {"after a void: marked, and its prize drawn for again", three, "1,特賞\n3,７等\n",
            {Enter, Enter, Qt::Key_Delete}, "直前の当選を取り消しました", {}, "次の当選者を抽選：特賞 1/1", "残り 2 件",
            {"特賞 1/1", "７等 3/3"}, {"1. No.001　営業部　山田　太郎 — 特賞 1/1（取り消し）"}, {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.data, c.prizes);
        if (form.Blanked())
            form.Dispatch().Run(TCommand::Blank);
        for (const int key : c.keys)
            ASSERT_TRUE(form.Dispatch().KeyDown(key, Qt::NoModifier));
        const console::TConsoleContents& shown = panel->Contents();
        if (c.entry != nullptr) {
            EXPECT_EQ(shown.Entry, QString::fromUtf8(c.entry));
        }
        QStringList texts;
        for (const console::TFieldRow& row : shown.Fields)
            texts << row.Text;
        ASSERT_EQ(shown.Fields.size(), c.fields.size()) << texts.join(QLatin1Char('|')).toStdString();
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(shown.Fields[i].Text, QString::fromUtf8(c.fields[i].text)) << "field " << i;
            EXPECT_EQ(shown.Fields[i].State, c.fields[i].state) << "field " << i;
        }
        EXPECT_EQ(shown.Next, QString::fromUtf8(c.next));
        EXPECT_EQ(shown.Left, QString::fromUtf8(c.left));
        QStringList tiers;
        for (const console::TTierRow& tier : shown.Tiers)
            tiers << QStringLiteral("%1 %2/%3").arg(tier.Prize).arg(tier.Left).arg(tier.Of);
        QStringList wantTiers;
        for (const char* tier : c.tiers)
            wantTiers << QString::fromUtf8(tier);
        EXPECT_EQ(tiers, wantTiers);
        ASSERT_EQ(shown.Winners.size(), c.winners.size());
        for (std::size_t i = 0; i < c.winners.size(); ++i) {
            EXPECT_EQ(shown.Winners[i].Text, QString::fromUtf8(c.winners[i]));
            EXPECT_EQ(shown.Winners[i].Voided, c.voided[i]);
        }
        EXPECT_EQ(shown.CanVoid, c.canVoid);
        EXPECT_EQ(panel->VoidButton()->isEnabled(), c.canVoid);
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Keys pressed on the console and its buttons act on the stage through the
// window's one dispatch; the void button asks first.
TEST_F(ConsoleTest, KeysAndButtonsActOnTheStage)
{
    Open(std::string(SixFields) + SixFields + SixFields);
    EXPECT_TRUE(Press(*panel, Qt::Key_Return));
    EXPECT_EQ(form.Step(), 1);
    EXPECT_TRUE(Press(*panel, Qt::Key_Return, true)) << "a held key is taken";
    EXPECT_EQ(form.Step(), 1) << "and draws nothing";
    EXPECT_TRUE(Press(*panel, Qt::Key_PageDown));
    EXPECT_EQ(form.Step(), 2);
    EXPECT_FALSE(Press(*panel, Qt::Key_Q)) << "a key meaning nothing is passed on";

    panel->NextButton()->click();
    EXPECT_EQ(form.Step(), 3);
    panel->BlankButton()->click();
    EXPECT_TRUE(form.Blanked());
    EXPECT_TRUE(Press(*panel, Qt::Key_B));
    EXPECT_FALSE(form.Blanked());

    QString asked;
    Answer(QMessageBox::No, &asked);
    panel->VoidButton()->click();
    EXPECT_TRUE(asked.contains(QStringLiteral("取り消しますか")));
    EXPECT_FALSE(form.Session().Winners().back().Voided) << "No keeps the draw";
    Answer(QMessageBox::Yes, &asked);
    panel->VoidButton()->click();
    EXPECT_TRUE(form.Session().Winners().back().Voided);
    EXPECT_FALSE(panel->VoidButton()->isEnabled());
    EXPECT_EQ(form.Pool().Entries().Count(), 2);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// The preview is what the audience sees: the stage's picture, black while blanked.
TEST_F(ConsoleTest, PreviewShowsTheStageAsTheAudienceSeesIt)
{
    // grab() paints the preview as it stands after each change: nothing is left to wait for.
    Open(SixFields);
    const console::TStagePreview& preview = *panel->Preview();
    const QRect picture = preview.PictureRect();
    ASSERT_FALSE(picture.isEmpty());
    const auto count = [&](QRgb colour) {
        const QImage image = const_cast<console::TStagePreview&>(preview).grab(picture).toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
        return n;
    };
    const int area = picture.width() * picture.height();
    EXPECT_GT(count(qRgb(255, 255, 255)), area / 2) << "the white backdrop";
    form.Dispatch().Run(TCommand::Blank);
    EXPECT_EQ(count(qRgb(0, 0, 0)), area) << "black while the stage is";
    form.Dispatch().Run(TCommand::Blank);
    EXPECT_GT(count(qRgb(255, 255, 255)), area / 2) << "and back";
    EXPECT_EQ(picture.size(), form.View()->Shown().size().scaled(preview.size(), Qt::KeepAspectRatio))
        << "the stage's shape kept";
}

namespace {

// A draw on a stage of its own, recording into `folder`, as the window has it.
std::unique_ptr<presentation::TStagedDraw> StagedDraw(const std::string& folder, std::uint32_t seed)
{
    auto staged = std::make_unique<presentation::TStagedDraw>(
        96.0, record::TRecordOptions{.Folder = folder, .Warn = [](const pool::TMessage& message) { ADD_FAILURE() << message.Text(); }});
    staged->Session().Seed(seed);
    staged->Sequence().Resize(QSize(600, 400));
    return staged;
}

// What a press did, told from outside the session: the stage's new word and
// where it went, or a new draw and the prize it was for, in the console's words.
QString WhatThePressDid(const presentation::TStagedDraw& staged, bool showed, std::size_t winnersBefore, std::uint64_t prizes)
{
    const draw::TDrawSession& session = staged.Session();
    const std::vector<draw::TWinner>& winners = session.Winners();
    if (winners.size() > winnersBefore) {
        const draw::TWinner& winner = winners.back();
        if (winner.Prize.empty())
            return QStringLiteral("次の当選者を抽選");
        return QStringLiteral("次の当選者を抽選：%1 %2")
            .arg(QString::fromStdString(winner.Prize), QString::fromStdString(winner.Position));
    }
    if (!showed) {
        const auto given = static_cast<std::uint64_t>(
            std::count_if(winners.begin(), winners.end(), [](const draw::TWinner& winner) { return !winner.Voided; }));
        return prizes > 0 && given >= prizes ? QStringLiteral("賞品はすべて出ました") : QStringLiteral("抽選できる残りがありません");
    }
    const presentation::TWordAction& word = staged.Sequence().CurrentWord();
    int place = 0;
    while (place < draw::ShownFields && presentation::LayoutField(place, staged.Stage().Height()).Top != word.Y)
        ++place;
    // In a prize draw the fourth place can only be the prize.
    if (!winners.back().Prize.empty() && place == draw::ShownFields - 1) {
        EXPECT_EQ(word.Text, winners.back().Prize);
        return QStringLiteral("賞品を表示");
    }
    return QStringLiteral("%1 番目の項目を表示").arg(place + 1);
}

} // namespace

// The console's "next" line says what the next press does, whatever came
// before it: every press of a table of draws, voids (v) and resumes (r) is
// checked against what the console said just before it, then the draw is
// pressed on to its end the same way. On a black stage (b) a press only
// brings the stage back, whatever it would have done.
TEST(ConsolePrediction, IsWhatTheNextPressDoes)
{
    struct Case {
        const char* what;
        std::string data;
        std::string prizes; // empty: no prize list
        const char* script; // p: press, v: void, r: resume in a new session, b: black out
    };
    const std::string people = "solo\n1,2,3,own,extra\nA,B\n\n   \nX,Y,Z\nlast,one,of,four\nP,Q,R,S,T,U\n";
    const Case cases[] = {
        {"entries of one to six fields, blank ones between", people, "", "pppppppp"},
        {"voids at each step, a resume mid-entry", people, "", "pvppvpppvppr"},
        {"a prize draw: the prize in the fourth place, voids and resumes", people, "2,B\n3,A\n",
            "ppvpppppvrppppvpr"},
        {"a void right before the resume", people, "3,C\n1,A\n", "pppvr"},
        {"more prizes than people", "a\nb,c\n", "5,C\n", "pppv"},
        {"fewer prizes than people", people, "1,A\n", "pvpp"},
        {"black outs mid-entry, before a draw, with a void underneath", people, "2,B\n3,A\n", "pbppppbpbvpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempDir dir;
        const std::string data = dir.Write("data.csv", c.data);
        std::uint64_t prizes = 0;
        if (!c.prizes.empty()) {
            dir.Write("prizes.csv", c.prizes);
            for (std::size_t at = 0; at < c.prizes.size(); at = c.prizes.find('\n', at) + 1)
                prizes += std::stoull(c.prizes.substr(at));
        }
        std::uint32_t seed = 1;
        auto staged = StagedDraw(dir.Path("records"), seed);
        staged->Session().Load(data);
        const auto press = [&](int i) {
            SCOPED_TRACE("press " + std::to_string(i));
            const QString said = console::ReadContents(staged->Session()).Next;
            const std::size_t winnersBefore = staged->Session().Winners().size();
            const int stepBefore = staged->Sequence().Step();
            const bool wasBlack = staged->Session().Blanked();
            const bool showed = staged->Sequence().ShowNextField();
            if (wasBlack) {
                EXPECT_FALSE(staged->Session().Blanked());
                EXPECT_FALSE(showed);
                EXPECT_EQ(staged->Session().Winners().size(), winnersBefore);
                EXPECT_EQ(staged->Sequence().Step(), stepBefore);
                EXPECT_EQ(said.toStdString(), "画面を元に戻す（抽選はしません）");
                return true;
            }
            EXPECT_EQ(WhatThePressDid(*staged, showed, winnersBefore, prizes).toStdString(), said.toStdString());
            return showed;
        };
        int presses = 0;
        for (const char* step = c.script; *step != '\0'; ++step) {
            if (*step == 'p') {
                press(++presses);
            } else if (*step == 'v') {
                ASSERT_TRUE(staged->Session().CanVoid());
                staged->Session().Void();
            } else if (*step == 'b') {
                staged->Session().SetBlanked(true);
            } else {
                staged = StagedDraw(dir.Path("records"), ++seed);
                staged->Session().Resume("");
            }
        }
        // Then on to the end: a press that shows nothing, and one more.
        while (press(++presses)) {
        }
        press(++presses);
        EXPECT_TRUE(staged->Session().Winners().size() > 1);
    }
}

namespace {

// `count` comma-separated fields "f1", "f2", ... on one line.
std::string Fields(int count)
{
    std::string line;
    for (int i = 1; i <= count; ++i)
        line += (i > 1 ? "," : "") + ("f" + std::to_string(i));
    return line + "\n";
}

} // namespace

// An entry of many fields lists its first ten and says how many more there
// are; a field of megabytes is cut short. Neither would fit the console, and
// listing them whole made every press on such an entry take seconds.
TEST_F(ConsoleTest, LongEntriesListTheirFirstFields)
{
    std::string longKanji, longShiftJis;
    for (int i = 0; i < 1'000'000; ++i) {
        longKanji += "\xE6\x8A\xBD"; // 抽
        longShiftJis += "\x92\x8A";
    }
    const QString cut = QString(console::ListedFieldChars, QChar(0x62BD)) + QStringLiteral("…");
    struct Case {
        const char* what;
        std::string data;
        std::string prizes;
        std::size_t rows; // listed, the prize's row included
        QString second;   // the second row
        QString winner;
        const char* more;
    };
    const QString f2 = QStringLiteral("f2");
    const Case cases[] = {
        {"ten fields: all listed", Fields(10), "", 10, f2, QStringLiteral("1. f1　f2　f3　f4"), ""},
        {"eleven fields", Fields(11), "", 10, f2, QStringLiteral("1. f1　f2　f3　f4"), "… ほか 1 項目"},
        {"a list of names pasted into one row", Fields(100'000), "", 10, f2, QStringLiteral("1. f1　f2　f3　f4"),
            "… ほか 99,990 項目"},
        {"a field of a million kanji, cut short", "1," + longKanji + ",3\n", "", 3, cut,
            QStringLiteral("1. 1　%1　3").arg(cut), ""},
        {"the same in Shift_JIS", "1," + longShiftJis + ",3\n", "", 3, cut, QStringLiteral("1. 1　%1　3").arg(cut), ""},
        // Last: the prize list stays beside the data file.
        {"a prize draw lists the prize beside the ten", Fields(12), "1,特賞\n", 11, f2,
            QStringLiteral("1. f1　f2　f3 — 特賞 1/1"), "… ほか 2 項目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.data, c.prizes);
        ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
        const console::TConsoleContents& shown = panel->Contents();
        ASSERT_EQ(shown.Fields.size(), c.rows);
        EXPECT_EQ(shown.Fields[0].State, TFieldState::Seen);
        EXPECT_EQ(shown.Fields[1].Text, c.second);
        EXPECT_EQ(shown.Fields[1].State, TFieldState::Pending);
        ASSERT_EQ(shown.Winners.size(), 1u);
        EXPECT_EQ(shown.Winners.front().Text, c.winner);
        EXPECT_EQ(shown.MoreFields, QString::fromUtf8(c.more));
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// However the draw goes on (draws, voids, reloads), the console's
// winners, kept up by what changed, read as a fresh look at the session
// does; a draw adds its row and leaves the rows before it alone.
TEST_F(ConsoleTest, WinnersFollowTheDrawRowByRow)
{
    // Enough people and prizes that every draw of the script finds both.
    const std::string data = std::string(SixFields) + "A,B\n" + "C\n" + "D,E,F\n" + SixFields + "G,H\n" + "I\n"
        + "J,K,L\n" + SixFields + "M,N\n" + "O\n" + "P,Q,R\n";
    Open(data, "4,特賞\n8,７等\n");
    form.Session().Seed(20261215);
    const auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        const console::TConsoleContents fresh = console::ReadContents(form.Session());
        const console::TConsoleContents& shown = panel->Contents();
        ASSERT_EQ(shown.Winners.size(), fresh.Winners.size());
        const console::TTextRows& list = *panel->WinnerList();
        ASSERT_EQ(list.Count(), fresh.Winners.size());
        for (std::size_t i = 0; i < fresh.Winners.size(); ++i) {
            EXPECT_EQ(shown.Winners[i].Text, fresh.Winners[i].Text) << "row " << i;
            EXPECT_EQ(shown.Winners[i].Voided, fresh.Winners[i].Voided) << "row " << i;
            EXPECT_EQ(list.Row(i).Text, fresh.Winners[i].Text) << "row " << i;
            EXPECT_EQ(list.Row(i).Struck, fresh.Winners[i].Voided) << "row " << i;
        }
    };
    // d: a press that draws; p: any press; v: void; l: load again.
    const std::string script = "dppdvdpvddlddpv";
    for (std::size_t i = 0; i < script.size(); ++i) {
        const std::string step = std::to_string(i) + ": " + script[i];
        switch (script[i]) {
        case 'd':
            for (int press = 0; form.Session().NextPress().Kind != draw::TPressKind::Draw; ++press) {
                ASSERT_LT(press, draw::ShownFields) << step;
                ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
            }
            [[fallthrough]];
        case 'p':
            ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
            break;
        case 'v':
            form.Dispatch().Run(TCommand::Void);
            break;
        case 'l':
            form.Session().Load(dir.Path("data.csv"));
            break;
        }
        check(step);
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

namespace {

// The console says a draw is sealed, and what the draw key does with the
// audience's number, before and after it is taken.
TEST(ConsoleSealed, SaysTheDrawIsSealedAndWhatEnterDoesWithTheDigits)
{
    support::TempDir dir;
    const std::string data = dir.Write("data.csv", "one\ntwo\n");
    const draw::TSealNote note = draw::TSealStore(dir.Path("seals")).Seal(data, 0);
    const QString seal = QString::fromStdString(draw::ShortSeal(note.Seal));
    draw::TDrawSession session({.Record = {.Folder = dir.Path("records")}, .FieldText = {}, .Seals = dir.Path("seals")});
    session.Load(data);
    struct Step {
        const char* typed;
        QString next;
        QString sealed;
    };
    const Step steps[] = {
        {"", QStringLiteral("観客の数字を入力（数字キー、1～40 桁）"), QStringLiteral("封印された抽選 %1（観客の数字を待っています）").arg(seal)},
        {"42", QStringLiteral("観客の数字 42 で確定"), QStringLiteral("封印された抽選 %1（観客の数字を待っています）").arg(seal)},
    };
    for (const Step& step : steps) {
        for (const char* digit = step.typed; *digit != '\0'; ++digit)
            session.TypeDigit(*digit);
        const console::TConsoleContents contents = console::ReadContents(session);
        EXPECT_EQ(contents.Next, step.next);
        EXPECT_EQ(contents.Sealed, step.sealed);
    }
    ASSERT_TRUE(session.TakeDigits());
    const console::TConsoleContents taken = console::ReadContents(session);
    EXPECT_EQ(taken.Sealed, QStringLiteral("封印された抽選 %1（観客の数字 42）").arg(seal));
    EXPECT_EQ(taken.Next, QStringLiteral("次の当選者を抽選"));

    draw::TDrawSession unsealed({.Record = {.Enabled = false}, .FieldText = {}, .Seals = dir.Path("none")});
    unsealed.Load(data);
    EXPECT_TRUE(console::ReadContents(unsealed).Sealed.isEmpty());
}

} // namespace

// A batch on the console: its winners numbered as their cards, the card
// chosen for a void pointed out, a voided one marked in the batch and the
// winners alike, and what the next press draws, in both languages.
TEST(ConsoleBatch, ListsTheCardsAndSaysWhatTheNextPressDraws)
{
    support::TempDir dir;
    std::string people;
    for (int i = 1; i <= 12; ++i)
        people += "No." + std::to_string(i) + ",部" + std::to_string(i) + ",名" + std::to_string(i) + "\n";
    dir.Write("prizes.csv", "7/3,七等\n1,特賞\n");
    auto staged = StagedDraw(dir.Path("records"), 3);
    draw::TDrawSession& session = staged->Session();
    session.Load(dir.Write("data.csv", people));
    console::TConsoleContents contents;
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Next.toStdString(), "次の 3 人を抽選：七等（残り 7 / 7）");

    const auto card = [&](std::size_t i) { return session.Winners()[session.Batch()->Cards[i].Winner]; };
    const auto listed = [&](std::size_t i) {
        const draw::TWinner& w = card(i);
        return w.Shown[0] + "　" + w.Shown[1] + "　" + w.Shown[2];
    };
    ASSERT_TRUE(staged->Sequence().ShowNextField());
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Entry.toStdString(), "3 人を一度に抽選：七等");
    ASSERT_EQ(contents.Cards.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(contents.Cards[i].Text.toStdString(), listed(i)) << "card " << i + 1;
    EXPECT_EQ(contents.Winners.size(), 3u);
    EXPECT_FALSE(contents.CanVoid) << "no card chosen";
    EXPECT_EQ(contents.Next.toStdString(), "次の 3 人を抽選：七等（残り 4 / 7）");

    session.ChooseCard(1);
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Cards[1].Text.toStdString(), listed(1) + "　← Delete で取り消し");
    EXPECT_TRUE(contents.CanVoid);
    EXPECT_EQ(contents.VoidTarget.toStdString(), std::to_string(card(1).Order) + ". " + listed(1) + " — 七等 2/7");

    session.Void();
    const console::TWinnersChange change = console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Cards[1].Text.toStdString(), listed(1) + "（取り消し）");
    EXPECT_EQ(change.Changed, 2u) << "the second newest row";
    EXPECT_TRUE(contents.Winners[1].Voided);
    EXPECT_FALSE(contents.Winners[0].Voided);
    EXPECT_EQ(contents.Next.toStdString(), "取り消した 1 枚に抽選：七等");

    ASSERT_TRUE(staged->Sequence().ShowNextField());
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Cards[1].Text.toStdString(), listed(1)) << "the card drawn again";
    EXPECT_EQ(contents.Winners.size(), 4u);
    ASSERT_TRUE(staged->Sequence().ShowNextField());
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Next.toStdString(), "次の 1 人を抽選：七等（残り 1 / 7）");
    support::ScopedLanguage english(QStringLiteral("en"));
    console::UpdateContents(contents, session);
    EXPECT_EQ(contents.Next.toStdString(), "next: 1 more of 七等, 1 of 7 left");
    EXPECT_EQ(contents.Entry.toStdString(), "3 drawn at one press: 七等");
}

// A winner's row too long for one line wraps onto the next within its own
// height, never cut short on one line: the prize is at its end. Ink in the
// lower quarter of the row is the second line; one line cut short sits in
// the middle of the row and leaves it blank. A word longer than the row
// breaks where it must. A row that reads differently is painted again.
TEST(ConsoleTextRows, LongRowsShowOnTwoLines)
{
    QWidget top;
    QFont font = top.font();
    font.setPixelSize(25);
    top.setFont(font);
    top.resize(480, 300);
    std::vector<console::TTextRow> rows = {
        {QStringLiteral("3. No.273　部署9　氏名273 — ７等　コーヒーメーカー 3/50"), Qt::black},
        {QStringLiteral("2. No.199 Sales Promotion Dept. Yamada Taro — 7th prize coffee maker"), Qt::black},
        {QStringLiteral("1. No.001,Wolfeschlegelsteinhausenbergerdorffvoralternwarengewissenhaft"), Qt::black},
    };
    auto* list = new console::TTextRows([&rows](std::size_t row) { return rows[row]; }, &top);
    list->setGeometry(top.rect());
    top.show();
    list->Reset(rows.size());
    // What is on the screen, not the list painted afresh.
    const auto inkBelow = [&](const QRect& rect, int from) {
        QApplication::processEvents();
        const QPoint at = list->viewport()->mapTo(&top, QPoint());
        const QImage shot = top.screen()->grabWindow(top.winId(), at.x(), at.y(), list->viewport()->width(),
            list->viewport()->height()).toImage();
        for (int y = from; y < rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.right(); ++x)
                if (qGray(shot.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    for (std::size_t row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(rows[row].Text.toStdString());
        const QRect rect = list->RowRect(row);
        ASSERT_GT(rect.height(), 2 * list->fontMetrics().height() - 2) << "measured as two lines";
        EXPECT_TRUE(inkBelow(rect, rect.bottom() - rect.height() / 4)) << "nothing on the row's second line";
    }

    // Struck through and grey once voided: the row is told it changed.
    const QRect first = list->RowRect(0);
    rows[0] = {rows[0].Text + QStringLiteral("（取り消し）"), QColor(150, 150, 150), true};
    list->Changed(0, 1);
    EXPECT_FALSE(inkBelow(first, first.top())) << "still painted black";
}

// Ten thousand rows cost what the few in view cost: a row is read only to
// be laid out and painted, fifty put in at the top read those in view, and
// scrolled to the end the last row shows whole, though the rows above were
// never read and are taller than they were counted.
TEST(ConsoleTextRows, ReadsOnlyTheRowsInView)
{
    QWidget top;
    top.resize(300, 200);
    std::size_t reads = 0;
    auto* list = new console::TTextRows(
        [&reads](std::size_t row) {
            ++reads;
            return console::TTextRow{QStringLiteral("%1. 山田　太郎 — ７等　コーヒーメーカー と長い賞品の名前").arg(row), Qt::black};
        },
        &top);
    list->setGeometry(top.rect());
    top.show();
    const auto settle = [&] {
        reads = 0;
        QApplication::processEvents(); // lays out and paints what is in view, no wait involved
        return reads;
    };
    const int lines = list->viewport()->height() / list->fontMetrics().height() + 1;
    list->Reset(10'000);
    EXPECT_LE(settle(), static_cast<std::size_t>(lines));
    list->InsertAtTop(50);
    EXPECT_LE(settle(), static_cast<std::size_t>(lines));
    EXPECT_EQ(list->Count(), 10'050u);

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const auto lastShown = [&] {
        const QRect last = list->RowRect(list->Count() - 1);
        return last.top() >= 0 && last.bottom() <= list->viewport()->height();
    };
    EXPECT_TRUE(QTest::qWaitFor(lastShown, support::WaitLimit)) << "the last row cut at the bottom";
    EXPECT_GT(list->RowRect(list->Count() - 1).height(), list->fontMetrics().height() + 8) << "the last row wraps";
}

