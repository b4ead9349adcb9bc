// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Commands.h"

#include <Qt>
#include <functional>

class QKeyEvent;

// Runs the table's commands for one window: its menu items, its keys, and
// the keys of any other window that passes its presses on here, all by the
// same rules (the menu bar's state, exact shortcuts first, auto-repeat).
class TCommandDispatch {
public:
    // menuAttached: whether the window's menu bar is attached, asked at each
    // key. run: does a command; it runs inside platform::RunHandler.
    TCommandDispatch(std::function<bool()> menuAttached, std::function<void(TCommand)> run);

    // Runs the command a key press asks for; false when the key means nothing here.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) const;
    // The same for a key event of any window, its repeats told apart by IsAutoRepeat.
    bool KeyDown(const QKeyEvent& event) const;
    // Runs a command as its menu item does. An error ends the handler and is
    // shown in a box rather than reaching the event loop.
    void Run(TCommand command) const;

private:
    std::function<bool()> menuAttached_;
    std::function<void(TCommand)> run_;
};
