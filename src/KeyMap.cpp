/*
 * Turns a key press into a command through up to two tables and a last check for Alt+F4; None from
 * one step passes the key on to the next, and no state is kept between calls.
 */
#include "KeyMap.h"

namespace {

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

TCommand MenuShortcut(int key, Qt::KeyboardModifiers held)
{
    if (key == Qt::Key_O && held == Qt::ControlModifier)
        return TCommand::Open;
    if (IsEnter(key) && held == Qt::NoModifier)
        return TCommand::Select;
    if (key == Qt::Key_F4 && held == Qt::AltModifier)
        return TCommand::Exit;
    if (key == Qt::Key_Escape && held == Qt::NoModifier)
        return TCommand::ShowMenu;
    if (IsEnter(key) && held == Qt::AltModifier)
        return TCommand::FullScreen;
    return TCommand::None;
}

TCommand FormKeyDown(int key, Qt::KeyboardModifiers held)
{
    const bool ctrl = held.testFlag(Qt::ControlModifier);
    const bool alt = held.testFlag(Qt::AltModifier);
    // Ctrl is tested before Alt, so Ctrl+Alt+O opens but Ctrl+Alt+Enter gives None.
    if (ctrl)
        return key == Qt::Key_O ? TCommand::Open : TCommand::None;
    if (alt)
        return IsEnter(key) ? TCommand::FullScreen : TCommand::None;
    if (IsEnter(key) || key == Qt::Key_Space)
        return TCommand::Select;
    if (key == Qt::Key_Escape)
        return TCommand::ShowMenu;
    return TCommand::None;
}

} // namespace

TCommand KeyCommand(TMenuState menu, int key, Qt::KeyboardModifiers modifiers)
{
    // Drops flags such as KeypadModifier, which Qt sets for the numeric pad's Enter and which
    // would defeat the exact comparisons in MenuShortcut.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (menu == TMenuState::Attached) {
        const TCommand shortcut = MenuShortcut(key, held);
        // Shift+Enter matches no shortcut here, yet still selects through FormKeyDown.
        if (shortcut != TCommand::None)
            return shortcut;
    }
    const TCommand command = FormKeyDown(key, held);
    // Shift is not tested, so Shift+Alt+F4 exits too.
    if (command == TCommand::None && key == Qt::Key_F4 && held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::ControlModifier))
        return TCommand::Exit; // the window system's own close
    return command;
}
