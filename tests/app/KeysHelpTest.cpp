// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys at a glance: built from the command table, in the presenter's
// language, in a window of its own that any key closes.
#include "MainForm.h"

#include "Commands.h"
#include "ErrorBoxes.h"
#include "ScopedLanguage.h"
#include "TempDir.h"
#include "console/KeysHelp.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Kana with Japanese punctuation, the common kanji or the full-width forms make a text Japanese;
// one such character is enough, and an empty text has none.
bool HasJapanese(const QString& text)
{
    for (const QChar c : text)
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x30FF) || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    return false;
}

} // namespace

// Every key of every command is listed once, beside what it does, in
// either language; a few lines as the presenter reads them.
TEST(KeysHelp, ListsEveryKeyOfTheCommandTableInTheLanguageSpoken)
{
    struct Line {
        const char* keys;
        const char* japanese;
        const char* english;
    };
    // Each row is compared whole, so the keys must be joined in the table's order with a comma and
    // a space: F5 and Shift+F5 become "F5, Shift+F5".
    const Line known[] = {
        {"Ctrl+O", "開く", "Open"},
        {"Enter, Space, Page Down, Right, Down", "抽選", "Draw"},
        {"S", "全画面の表示を次の画面へ", "Move the full-screen stage to the next screen"},
        {"F5, Shift+F5", "全画面表示を始める（リモコンの開始ボタン）", "Start full screen (the remote's start button)"},
        {"F1, ?", "キー一覧", "Keys"},
        {"Page Up, Left, Up", "何もしない（抽選は戻せません）", "Nothing: a draw does not go back"},
        {"B, .", "画面を黒く", "Black Out"},
        {"Delete", "取り消し", "Void"},
        {"1, 2, 3, 4, 5, 6, 7, 8, 9, 0", "取り消すカードの番号（バッチ表示中、Delete の前に）",
            "The number of the card to void (a batch on the stage, before Delete)"},
    };
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        // The language has to be set before the help is built and asked for its lines.
        const support::ScopedLanguage spoken{QString::fromLatin1(language)};
        const bool english = QLatin1String(language) == QLatin1String("en");
        const console::TKeysHelp help;
        const QList<QStringList> lines = help.Lines();

        QStringList listed;
        for (const QStringList& line : lines) {
            // Both elements are read below, so a line of another length ends the test here.
            ASSERT_EQ(line.size(), 2);
            listed << line[0];
            EXPECT_FALSE(line[1].isEmpty()) << line[0].toStdString();
            // Holds both ways: a Japanese text must show some Japanese, an English one none at
            // all.
            EXPECT_EQ(HasJapanese(line[1]), !english) << line[1].toStdString();
        }
        for (const TCommandRow& row : Commands()) {
            // Commands without keys are passed over. For the others a count of exactly 1 catches a
            // command left out as well as one listed twice.
            if (!row.keys.empty()) {
                EXPECT_EQ(listed.count(KeyTexts(row).join(QStringLiteral(", "))), 1) << KeyTexts(row).join(QLatin1Char(' ')).toStdString();
            }
        }
        for (const Line& line : known) {
            const QStringList expected{QString::fromUtf8(line.keys), QString::fromUtf8(english ? line.english : line.japanese)};
            EXPECT_TRUE(lines.contains(expected)) << expected.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// Windowed, F1 and ? open the keys in a window of their own; any key closes
// it and does nothing else, and the keys are the stage's again.
TEST(KeysHelp, WindowOfItsOwnClosesOnAnyKey)
{
    support::ErrorBoxes boxes;
    support::TempDir dir;
    // Two entries, so that a draw set off by the closing key would show as a lower count.
    TForm1 form{{.StartFile = QString::fromStdString(dir.Write("data.csv", "1,a\n2,b\n")), .Record = {.Enabled = false}}};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A key of 0 stands for no key: the window is then opened by running the Keys command instead.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int closing;
    };
    const Case cases[] = {
        {"F1, closed by Enter", Qt::Key_F1, Qt::NoModifier, Qt::Key_Return},
        {"?, closed by Space", Qt::Key_Question, Qt::ShiftModifier, Qt::Key_Space},
        {"F1, closed by F1", Qt::Key_F1, Qt::NoModifier, Qt::Key_F1},
        {"the menu's item, closed by Esc", 0, Qt::NoModifier, Qt::Key_Escape},
    };
    // One form serves every case, so each round also needs the window of the round before to be
    // gone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.key != 0)
            ASSERT_TRUE(form.Dispatch().KeyDown(c.key, c.modifiers));
        else
            form.Dispatch().Run(TCommand::Keys);
        ASSERT_NE(form.KeysWindow(), nullptr);
        EXPECT_TRUE(form.KeysWindow()->isWindow());
        EXPECT_TRUE(form.KeysWindow()->isVisible());
        // Taken while the keys' window is open. Enter and Space would draw and Esc would hide the
        // menu bar if the stage got them, so both values must be the same afterwards.
        const long long left = form.Pool().Entries().Count();
        const bool menu = form.MenuAttached();

        QTest::keyClick(form.KeysWindow(), static_cast<Qt::Key>(c.closing));
        // The form gives a null pointer once the window is gone, which may take a turn of the
        // event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.KeysWindow() == nullptr; }));
        EXPECT_EQ(form.Pool().Entries().Count(), left);
        EXPECT_EQ(form.MenuAttached(), menu);
    }
    EXPECT_TRUE(boxes.Texts().isEmpty());
}
