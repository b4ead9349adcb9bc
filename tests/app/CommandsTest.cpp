// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Commands.h"
#include "KeyMap.h"
#include "MainForm.h"

#include "ScopedLanguage.h"
#include "TempDir.h"
#include "platform/ErrorHandler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using support::TempDir;
#include <optional>
#include <vector>

namespace {

// Holds the README's key table to the program's command table, then drives a real TForm1 by keys
// and menu items. The README side is split into rows and its key names are turned back into key
// codes; the program side comes from Commands, KeyCommand and the menu texts that MenuPath builds.
// The comparison runs in both directions, so a wrong row and a missing one both fail. The window
// tests run in a temporary folder with a small data.csv and count the entries left to tell whether
// a command drew.
struct TReadmeRow {
    QStringList keys; // "Enter", "Shift+Enter", ...
    QString menu;     // "ファイル > 抽選(S)" or empty
};

// The rows of every table in the README's section on keys.
std::vector<TReadmeRow> ReadmeKeyRows()
{
    QFile file(QStringLiteral(TESSARAN_SOURCE_DIR "/README.md"));
    // No rows is how an unreadable file is reported; the test asserts that the table is not empty.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    std::vector<TReadmeRow> rows;
    bool inSection = false;
    for (const QString& line : lines) {
        // Any second-level heading closes the section unless it is the wanted one. A "### "
        // heading does not match, so tables under subheadings are still collected.
        if (line.startsWith(QLatin1String("## ")))
            inSection = line == QLatin1String("## Keys and menu commands");
        if (!inSection || !line.startsWith(QLatin1Char('|')) || line.startsWith(QLatin1String("|---")) || line.startsWith(QLatin1String("| Key |")))
            continue;
        // A row "| Enter | Menu | Text |" splits into five pieces, the first being the empty text
        // before the first bar, so the keys are piece 1 and the menu piece 2. With fewer than four
        // pieces the menu cell is not closed.
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 4)
            continue;
        TReadmeRow row;
        const QString keys = cells[1].trimmed();
        // Splitting an empty cell would give one empty key name instead of none. "Enter, Space or
        // Page Down" gives three names, and the blank inside "Page Down" survives.
        if (!keys.isEmpty())
            row.keys = keys.split(QRegularExpression(QStringLiteral(",\\s*|\\s+or\\s+")));
        row.menu = cells[2].trimmed();
        rows.push_back(row);
    }
    return rows;
}

// A menu item as the menu shows it in the language spoken, the way the
// README writes it: "ファイル > 開く(O)…", "File > Open…".
QString SpokenMenuPath(const TCommandRow& row)
{
    QString title = MenuTitle(row.menu);
    // A mnemonic in brackets at the end goes entirely, so "ファイル(&F)" becomes "ファイル", while "&File"
    // loses only the ampersand. The caption below keeps its letter: "開く(&O)..." becomes "開く(O)…".
    title.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(QLatin1Char('&'));
    QString caption = Caption(row);
    caption.remove(QLatin1Char('&')).replace(QLatin1String("..."), QStringLiteral("…"));
    return title + QStringLiteral(" > ") + caption;
}

// The README names both: "File > Open… (ファイル > 開く(O)…)".
QString MenuPath(const TCommandRow& row)
{
    // Read before the switch to English. Each call relies on Japanese being spoken on entry, so
    // the switch must not outlast the call.
    const QString japanese = SpokenMenuPath(row);
    support::ScopedLanguage english(QStringLiteral("en"));
    return SpokenMenuPath(row) + QStringLiteral(" (") + japanese + QLatin1Char(')');
}

struct TKeyPress {
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Reads "Ctrl+O", "Shift+Page Down" back into a key, knowing the names of the keys in the table.
std::optional<TKeyPress> ParseKey(QString text)
{
    Qt::KeyboardModifiers modifiers;
    const std::pair<const char*, Qt::KeyboardModifier> prefixes[] = {
        {"Ctrl+", Qt::ControlModifier}, {"Alt+", Qt::AltModifier}, {"Shift+", Qt::ShiftModifier}};
    // Prefixes may come in any order, so passes repeat until one removes nothing.
    // "Shift+Alt+Enter" loses "Shift+" in the first pass and "Alt+" in the second; the third finds
    // nothing and ends the loop.
    for (bool found = true; found;) {
        found = false;
        for (const auto& [prefix, modifier] : prefixes) {
            if (text.startsWith(QLatin1String(prefix))) {
                text.remove(0, static_cast<int>(qstrlen(prefix)));
                modifiers |= modifier;
                found = true;
            }
        }
    }
    // The rest must be the name of a key bound to some command. The binding's own modifiers are
    // ignored, since those in the text count and KeyCommand judges the pair; an unknown name gives
    // nullopt.
    for (const TCommandRow& row : Commands()) {
        for (const TKeyBinding& binding : row.keys)
            if (KeyName(binding.key) == text)
                return TKeyPress{binding.key, modifiers};
    }
    return std::nullopt;
}

} // namespace

// The README's key table is written by hand; it must say what the program does.
TEST(Commands, ReadmeKeyTableMatchesTheCommands)
{
    const std::vector<TReadmeRow> readme = ReadmeKeyRows();
    ASSERT_FALSE(readme.empty()) << "no key table in " TESSARAN_SOURCE_DIR "/README.md";

    QStringList keysListed;
    QStringList menusListed;
    for (const TReadmeRow& line : readme) {
        SCOPED_TRACE((line.keys.join(QLatin1Char(',')) + QLatin1Char('|') + line.menu).toStdString());
        menusListed << line.menu;
        // Set by the row's first key, then the measure for its other keys and for both menu
        // states. A row with a menu item but no keys leaves it unset, and only its menu text is
        // checked.
        std::optional<TCommand> command;
        for (const QString& text : line.keys) {
            keysListed << text;
            const std::optional<TKeyPress> press = ParseKey(text);
            // Fatal, because press is dereferenced below.
            ASSERT_TRUE(press.has_value()) << "unknown key " << text.toStdString();
            for (const TMenuState menu : {TMenuState::Attached, TMenuState::Detached}) {
                const TCommand found = KeyCommand(menu, press->key, press->modifiers);
                EXPECT_NE(found, TCommand::None) << text.toStdString();
                if (!command)
                    command = found;
                EXPECT_EQ(found, *command) << text.toStdString() << " does something else than the keys beside it";
            }
        }
        if (line.menu.isEmpty())
            continue;
        const TCommandRow* named = nullptr;
        for (const TCommandRow& row : Commands())
            if (row.menu != TMenu::None && MenuPath(row) == line.menu)
                named = &row;
        ASSERT_NE(named, nullptr) << "no menu item " << line.menu.toStdString();
        if (command) {
            EXPECT_EQ(*command, named->command) << line.menu.toStdString();
        }
    }

    // The other direction: a command added without a README row fails here. Keys are compared as
    // text, so the README must spell them exactly as KeyTexts does.
    for (const TCommandRow& row : Commands()) {
        if (row.menu != TMenu::None) {
            EXPECT_TRUE(menusListed.contains(MenuPath(row))) << MenuPath(row).toStdString() << " missing";
        }
        for (const QString& text : KeyTexts(row)) {
            EXPECT_TRUE(keysListed.contains(text)) << text.toStdString() << " missing";
        }
    }
}

namespace {

class CommandsOnTheWindow : public testing::Test {
protected:
    // Six entries of one field are just enough for PresenterRemoteKeys: three "next" keys in two
    // menu states draw six times.
    CommandsOnTheWindow() { dir.Write("data.csv", "a\nb\nc\nd\ne\nf\n"); }

    // Must be declared before inDir, which takes its path on construction; members are destroyed
    // in reverse, so inDir also goes first at the end.
    TempDir dir;
    support::ScopedCurrentDir inDir{dir.Path("")};
};

// Returns the first item whose text begins with the caption, so whatever follows it in the menu
// need not be spelled out. Without a match the result is null, which callers must check.
QAction* Item(const QMenu* menu, const QString& caption)
{
    for (QAction* action : menu->actions())
        if (action->text().startsWith(caption))
            return action;
    return nullptr;
}

} // namespace

// A remote's "next" draws like Enter and, held down, only once; its
// "previous" is taken so it reaches nothing else, and changes nothing.
TEST_F(CommandsOnTheWindow, PresenterRemoteKeys)
{
    TForm1 form;
    form.show();
    for (const bool attached : {true, false}) {
        // ShowMenu toggles the bar, so it runs only when the form is not yet in the wanted state.
        if (form.MenuAttached() != attached)
            form.Dispatch().Run(TCommand::ShowMenu);
        for (const int next : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}) {
            SCOPED_TRACE(KeyName(next).toStdString() + (attached ? " with menu" : " without menu"));
            // Each entry here has one field, so every press that runs draws.
            const long long before = form.Pool().Entries().Count();
            EXPECT_TRUE(form.Dispatch().KeyDown(next, Qt::NoModifier));
            EXPECT_EQ(form.Pool().Entries().Count(), before - 1);
            // The third argument marks a repeat of a held key. It is still taken, but draws
            // nothing: the first press brings 6 entries down to 5, and the repeat leaves 5.
            EXPECT_TRUE(form.Dispatch().KeyDown(next, Qt::NoModifier, true));
            EXPECT_EQ(form.Pool().Entries().Count(), before - 1);
        }
        for (const int previous : {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up}) {
            SCOPED_TRACE(KeyName(previous).toStdString() + (attached ? " with menu" : " without menu"));
            const long long before = form.Pool().Entries().Count();
            // Compared along with the count, so a press that moved the draw on without taking an
            // entry would show too.
            const int step = form.Step();
            EXPECT_TRUE(form.Dispatch().KeyDown(previous, Qt::NoModifier));
            EXPECT_EQ(form.Pool().Entries().Count(), before);
            EXPECT_EQ(form.Step(), step);
            EXPECT_EQ(form.MenuAttached(), attached);
        }
    }
}

// Each menu item runs its own row's command.
TEST_F(CommandsOnTheWindow, MenuItemsRunTheirCommands)
{
    TForm1 form;
    form.show();
    // Captions are looked up in Japanese with their mnemonic, so this test needs that language to
    // be spoken.
    QAction* select = Item(form.FileMenu(), QStringLiteral("抽選(&S)"));
    QAction* showMenu = Item(form.ViewMenu(), QStringLiteral("メニューバー(&M)"));
    ASSERT_NE(select, nullptr);
    ASSERT_NE(showMenu, nullptr);

    // trigger does what a click does, which tests the link from item to command without the key
    // map. Each item must show its own effect and not the other's: this one takes 6 entries to 5
    // and leaves the bar alone.
    select->trigger();
    EXPECT_EQ(form.Pool().Entries().Count(), 5);
    EXPECT_TRUE(form.MenuAttached());

    showMenu->trigger();
    EXPECT_FALSE(form.MenuAttached());
    EXPECT_FALSE(showMenu->isChecked());
    EXPECT_EQ(form.Pool().Entries().Count(), 5);
}
