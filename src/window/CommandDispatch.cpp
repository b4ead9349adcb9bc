// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandDispatch.h"

#include "KeyMap.h"
#include "KeyRepeat.h"
#include "platform/ErrorHandler.h"

#include <QKeyEvent>

// Both KeyDown overloads look a press up through KeyCommand, and what they accept goes through
// Run, the same way in as a menu item, to the run_ callback.
TCommandDispatch::TCommandDispatch(std::function<bool()> menuAttached, std::function<void(TCommand)> run)
    : menuAttached_(std::move(menuAttached)), run_(std::move(run))
{
}

bool TCommandDispatch::KeyDown(const QKeyEvent& event) const
{
    return KeyDown(event.key(), event.modifiers(), IsAutoRepeat(event));
}

bool TCommandDispatch::KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) const
{
    const TMenuState menu = menuAttached_() ? TMenuState::Attached : TMenuState::Detached;
    const TCommandRow* row = FindCommand(KeyCommand(menu, key, modifiers));
    // TCommand::None has no row in the table, so a key that matched nothing ends here.
    if (row == nullptr)
        return false;
    // A repeat dropped here still returns true, so the caller does not pass the held key on as
    // unhandled.
    if (!(autoRepeat && row->ignoreAutoRepeat))
        Run(row->command);
    return true;
}

void TCommandDispatch::Run(TCommand command) const
{
    if (FindCommand(command) == nullptr)
        return;
    platform::RunHandler([this, command] { run_(command); });
}
