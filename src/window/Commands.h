// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <Qt>
#include <span>

// What a menu item or a key press does in the main window.
enum class TCommand { None, Open, Select, Exit, ShowMenu, FullScreen, About, Previous, Blank, Void };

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

// One command: its place in the menu and every key that runs it. What it
// does is the window's (TForm1::RunCommand).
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
