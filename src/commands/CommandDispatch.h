// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Commands.h"

#include <Qt>
#include <functional>
#include <optional>

class QKeyEvent;

// Runs the table's commands on one target: its menu items, its keys, the
// console's buttons and the keys of any other window that passes its presses
// on here, all by the same rules (the menu bar's state, exact shortcuts
// first, auto-repeat). Without a target it runs nothing, for a console shown
// on its own.
class TCommandDispatch {
public:
    TCommandDispatch() = default;
    explicit TCommandDispatch(TCommandTarget& target) : target_(&target) {}

    // Runs the command a key press asks for; false when the key means nothing here.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false) const;
    // The same for a key event of any window, its repeats told apart by IsAutoRepeat.
    bool KeyDown(const QKeyEvent& event) const;
    // Runs a command by its name, as its menu item does. An error ends the
    // handler and is shown in a box rather than reaching the event loop.
    void Run(TCommand command) const;
    // A checkable command's state as its target has it now; none for the others.
    std::optional<bool> Checked(TCommand command) const;
    // Told after every command run here, errors and all: what shows a
    // command's state (a check mark, a button) reads it again.
    void OnRun(std::function<void()> ran) { ran_ = std::move(ran); }

private:
    TCommandTarget* target_ = nullptr;
    std::function<void()> ran_;
};
