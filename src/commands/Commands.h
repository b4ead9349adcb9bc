// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <span>

// What a menu item, a key press or a console button does in the main window.
enum class TCommand {
    None, Open, Select, Roll, Exit, ShowMenu, FullScreen, ShowOn, Swap, StartFullScreen, Sound, Keys, About, Previous,
    Blank, Void, Card
};

// The menu bar's menus, left to right.
enum class TMenu { None, File, View, Help };

// Keys are Qt key codes; the keypad's Enter counts as Enter (Qt::Key_Return).
// Only Shift, Ctrl and Alt take part in matching, never the keypad or group
// switch bits.

// A key that runs a command: `held` must be held, `ignored` makes no
// difference, anything else held spoils the match.
struct TKeyBinding {
    int key = 0;
    Qt::KeyboardModifiers held;
    Qt::KeyboardModifiers ignored;
};

// What the commands act on: the main window. A row names the member that
// does its command and, for a checkable one, the member that says whether
// it is on; the window implements them.
class TCommandTarget {
public:
    virtual void mnOpenClick() = 0;
    virtual void mnSelectClick() = 0;
    // A drum roll until the next draw key; nothing while the sound is off.
    virtual void mnRollClick() = 0;
    virtual void mnExitClick() = 0;
    virtual void mnShowMenuClick() = 0;
    virtual void mnFullScreenClick() = 0;
    // While full screen, the stage to the next screen.
    virtual void mnSwapClick() = 0;
    // Full screen on; nothing when it is on already.
    virtual void mnStartClick() = 0;
    // The keys at a glance.
    virtual void mnKeysClick() = 0;
    // Sound on or off, kept for the next start.
    virtual void mnSoundClick() = 0;
    virtual void mnAboutClick() = 0;
    // Turns the stage black, or back to what it shows underneath.
    virtual void ToggleBlank() = 0;
    // Takes back the draw shown: its entry stays out, its prize goes to the next draw.
    virtual void VoidDraw() = 0;
    // While a sealed draw waits for the audience's number, a digit key adds
    // to it and Backspace takes one back; true when the key went there.
    virtual bool TypeDigitKey(int key, Qt::KeyboardModifiers modifiers) = 0;
    // A digit of the number of the card a void takes back, while a batch is shown.
    virtual void TypeCardDigit(int key) = 0;

    virtual bool MenuAttached() const = 0;
    virtual bool Presenting() const = 0;
    virtual bool SoundOn() const = 0;
    virtual bool Blanked() const = 0;

protected:
    ~TCommandTarget() = default;
};

// One command, all there is to it: where the menu shows it, every key that
// runs it, what runs it and how its state is read.
struct TCommandRow {
    TCommand command;
    TMenu menu;
    const char* caption; // UTF-8, Japanese, with the '&' of its access key; shown through Caption()
    bool separatorBefore;
    // In a menu the first key is the shortcut the menu shows; while the menu
    // bar is attached that key matches first, with exactly its modifiers.
    std::span<const TKeyBinding> keys;
    // A held key must not run it again: a held draw key would use up entries nobody has seen.
    bool ignoreAutoRepeat;
    // Null: the key is taken, so it reaches nothing else, and does nothing.
    void (TCommandTarget::*run)();
    // Null: not checkable.
    bool (TCommandTarget::*checked)() const;
    // The console's button for it, if it has one (UTF-8, Japanese, shown
    // through ButtonText()); buttonChecked reads so while it is checked.
    const char* button;
    const char* buttonChecked;
    // In place of run, for a command that tells its keys apart: given the key.
    void (TCommandTarget::*runKey)(int key);
    // What the keys at a glance say it does (UTF-8, Japanese); null: its
    // caption, or else its button's.
    const char* help = nullptr;
    // Its menu item opens the list of screens to show the stage on.
    bool screenList = false;

    bool Checkable() const { return checked != nullptr; }
};

// Every command, menu items in menu order.
std::span<const TCommandRow> Commands();
const TCommandRow* FindCommand(TCommand command);

// Menu titles, "ファイル(&F)" etc., and a command's menu caption, in the
// presenter's language.
QString MenuTitle(TMenu menu);
QString Caption(const TCommandRow& row);
// The name a key goes by in the menu and the README: "Enter", "Esc", "Page Down", ".".
QString KeyName(int key);
// Modifier names then the key's: "Ctrl+O", "Alt+Enter". Empty for key 0.
QString KeyText(int key, Qt::KeyboardModifiers held);
QString KeyText(const TKeyBinding& binding);
// What the menu shows after the caption: the first key's text; empty for a
// command outside the menus or without keys.
QString ShortcutText(const TCommandRow& row);
// Every key of the command, first key first: "Enter", "Shift+Enter", "Space", ...
QStringList KeyTexts(const TCommandRow& row);
// The console's button caption with its first key: "抽選／次へ（Enter）".
QString ButtonText(const TCommandRow& row, bool checked = false);

// One line of the keys at a glance: what a command does, in the presenter's
// language, and every key that runs it.
struct TKeyLine {
    QString What;
    QStringList Keys;
};
// A line for every command that has keys, in the table's order.
QList<TKeyLine> KeyLines();
