// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CommandDispatch.h"

#include "KeyMap.h"
#include "KeyRepeat.h"
#include "platform/ErrorHandler.h"

#include <QKeyEvent>

// Turns key presses and command names into calls on the target through the command table. A key
// press is resolved to a row first; its handler then runs inside platform::RunHandler, and ran_ is
// called afterwards so that displayed states can be read again.
bool TCommandDispatch::KeyDown(const QKeyEvent& event) const
{
    return KeyDown(event.key(), event.modifiers(), IsAutoRepeat(event));
}

bool TCommandDispatch::KeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat) const
{
    if (target_ == nullptr)
        return false;
    const TMenuState menu = target_->MenuAttached() ? TMenuState::Attached : TMenuState::Detached;
    const TCommandRow* row = FindCommand(KeyCommand(menu, key, modifiers));
    if (row == nullptr)
        return false;
    // A held key's repeat still counts as handled: returning false would tell the caller the key
    // means nothing here.
    if (autoRepeat && row->ignoreAutoRepeat)
        return true;
    // Card's row has runKey but a null run, so Run() would do nothing for it; the digit pressed
    // must be passed along.
    if (row->runKey != nullptr) {
        TCommandTarget& target = *target_;
        platform::RunHandler([&target, row, key] { (target.*(row->runKey))(key); });
        if (ran_)
            ran_();
        return true;
    }
    // For a row with neither handler, such as Previous, Run() returns early without calling ran_,
    // yet the key is still reported as taken.
    Run(row->command);
    return true;
}

void TCommandDispatch::Run(TCommand command) const
{
    const TCommandRow* row = FindCommand(command);
    if (target_ == nullptr || row == nullptr || row->run == nullptr)
        return;
    TCommandTarget& target = *target_;
    platform::RunHandler([&target, row] { (target.*(row->run))(); });
    if (ran_)
        ran_();
}

std::optional<bool> TCommandDispatch::Checked(TCommand command) const
{
    const TCommandRow* row = FindCommand(command);
    // An empty result means there is no state to show, which differs from a checkable command that
    // is off (false).
    if (target_ == nullptr || row == nullptr || !row->Checkable())
        return std::nullopt;
    return (target_->*(row->checked))();
}
