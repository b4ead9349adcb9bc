// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <span>

class QKeyEvent;
class TForm1;

// What a menu item or a key press does in the main window.
enum class TCommand { None, Open, Select, Roll, Exit, ShowMenu, FullScreen, Sound, About, Previous, Blank, Void };

// The menu bar's menus, left to right.
enum class TMenu { None, File, View, Help };

// Keys are Qt key codes; the keypad's Enter counts as Enter (Qt::Key_Return).
// Only Shift, Ctrl and Alt take part in matching, never the keypad or group
// switch bits.

// A menu shortcut: matches only with exactly these modifiers held.
struct TShortcut {
    int key = 0; // 0: none
    Qt::KeyboardModifiers held;
};

// A key the window itself acts on: `held` must be held, `ignored` makes no
// difference, anything else held spoils the match.
struct TKeyBinding {
    int key = 0;
    Qt::KeyboardModifiers held;
    Qt::KeyboardModifiers ignored;
};

// One command: its place in the menu and every key that runs it.
struct TCommandRow {
    TCommand command;
    TMenu menu;
    const char* caption; // UTF-8, with the '&' of its access key
    bool separatorBefore;
    bool checkable;
    bool checked; // at start
    // Shown after the caption; matched first while the menu bar is attached.
    TShortcut shortcut;
    // Matched while the menu bar is attached and after the shortcuts, and
    // alone while it is detached.
    std::span<const TKeyBinding> formKeys;
    // A held key must not run it again: a held draw key would use up entries nobody has seen.
    bool ignoreAutoRepeat;
    void (TForm1::*handler)(); // nullptr: the key is taken and nothing happens
};

// The table itself; the window befriends it, so its handlers need not be public.
struct TCommandTable {
    static const TCommandRow Rows[];
};

// Every command, menu items in menu order.
std::span<const TCommandRow> Commands();
const TCommandRow* FindCommand(TCommand command);

// Menu titles, "ファイル(&F)" etc.
QString MenuTitle(TMenu menu);
// The name a key goes by in the menu and the README: "Enter", "Esc", "Page Down", ".".
QString KeyName(int key);
// Modifier names then the key's: "Ctrl+O", "Alt+Enter". Empty for key 0.
QString KeyText(int key, Qt::KeyboardModifiers held);
// What the menu shows after the caption: the shortcut's text.
QString ShortcutText(const TCommandRow& row);

// Runs the table's commands on the main window: its menu items, its keys, and
// the keys of any other window that passes its presses on here, all by the
// same rules (the menu bar's state, exact shortcuts first, auto-repeat).
class TCommandDispatch {
public:
    // menuAttached: whether the main window's menu bar is attached, asked at each key.
    TCommandDispatch(TForm1& target, std::function<bool()> menuAttached);

    // Runs the command a key press asks for; false when the key means nothing here.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) const;
    // The same for a key event of any window, its repeats told apart by IsAutoRepeat.
    bool KeyDown(const QKeyEvent& event) const;
    // Runs a command as its menu item does. An error ends the handler and is
    // shown in a box rather than reaching the event loop.
    void Run(TCommand command) const;

private:
    TForm1& target_;
    std::function<bool()> menuAttached_;
};
