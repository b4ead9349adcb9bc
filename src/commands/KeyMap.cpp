// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyMap.h"

// Searches the command table in up to two passes and returns the first row that matches, so where
// two rows accept the same press, table order decides.
TCommand KeyCommand(TMenuState menu, int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return; // the keypad's Enter
    // Drops the keypad flag Qt sets on keypad keys, which would defeat the equality tests below.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (menu == TMenuState::Attached) {
        for (const TCommandRow& row : Commands())
            if (row.menu != TMenu::None && !row.keys.empty() && row.keys.front().key == key && row.keys.front().held == held)
                return row.command;
    }
    // A binding that holds nothing and ignores Shift accepts Shift+key, but Ctrl+Shift+key leaves
    // Ctrl over and fails.
    for (const TCommandRow& row : Commands())
        for (const TKeyBinding& binding : row.keys)
            if (binding.key == key && (held & ~binding.ignored) == binding.held)
                return row.command;
    return TCommand::None;
}
