// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyMap.h"

#include <gtest/gtest.h>

// Runs one table of key presses through KeyCommand twice, with the menu bar attached and detached,
// and expects the same command both times. No window is involved: the menu state, key and
// modifiers go in and a TCommand comes out. The rows fix not only which keys act but also which
// modifiers are ignored and which cancel a key, with TCommand::None for a press that must do
// nothing.
TEST(KeyMap, SameNetEffectWithAndWithoutTheMenuBar)
{
    // Each is a single modifier; joining two with | gives the set that the modifiers column holds,
    // and {} there means that none is held.
    constexpr auto Shift = Qt::ShiftModifier;
    constexpr auto Ctrl = Qt::ControlModifier;
    constexpr auto Alt = Qt::AltModifier;
    struct Row {
        // Used only in the failure trace; the lookup goes by key and modifiers.
        const char* name;
        // Qt has two codes for Enter, Key_Return for the main key and Key_Enter for the keypad, so
        // each has a row of its own.
        int key;
        Qt::KeyboardModifiers modifiers;
        TCommand command;
    };
    // Shift and the keypad flag never change the answer in these rows. Ctrl or Alt turns a key
    // into None unless the command is bound with it, as in Ctrl+O, Alt+Enter and Alt+F4. The two
    // do not combine alike: Ctrl+Alt+O still opens, but Ctrl+Alt+Enter does nothing. The None rows
    // guard against bindings made too wide: if Space accepted any modifier, Ctrl+Space and
    // Alt+Space would fail here.
    const Row rows[] = {
        {"Ctrl+O", Qt::Key_O, Ctrl, TCommand::Open},
        {"Ctrl+Shift+O", Qt::Key_O, Ctrl | Shift, TCommand::Open},
        {"Ctrl+Alt+O", Qt::Key_O, Ctrl | Alt, TCommand::Open},
        {"O", Qt::Key_O, {}, TCommand::None},
        {"Enter", Qt::Key_Return, {}, TCommand::Select},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, TCommand::Select},
        {"Space", Qt::Key_Space, {}, TCommand::Select},
        {"Shift+Enter", Qt::Key_Return, Shift, TCommand::Select},
        {"Shift+Space", Qt::Key_Space, Shift, TCommand::Select},
        {"Ctrl+Enter", Qt::Key_Return, Ctrl, TCommand::None},
        {"Ctrl+Space", Qt::Key_Space, Ctrl, TCommand::None},
        {"Esc", Qt::Key_Escape, {}, TCommand::ShowMenu},
        {"Shift+Esc", Qt::Key_Escape, Shift, TCommand::ShowMenu},
        {"Ctrl+Esc", Qt::Key_Escape, Ctrl, TCommand::None},
        {"Alt+Enter", Qt::Key_Return, Alt, TCommand::FullScreen},
        {"Alt+Shift+Enter", Qt::Key_Return, Alt | Shift, TCommand::FullScreen},
        {"Ctrl+Alt+Enter", Qt::Key_Return, Ctrl | Alt, TCommand::None},
        {"Alt+Space", Qt::Key_Space, Alt, TCommand::None},
        {"Alt+F4", Qt::Key_F4, Alt, TCommand::Exit},
        {"F4", Qt::Key_F4, {}, TCommand::None},
        {"A", Qt::Key_A, {}, TCommand::None},
        {"Page Down", Qt::Key_PageDown, {}, TCommand::Select},
        {"Shift+Page Down", Qt::Key_PageDown, Shift, TCommand::Select},
        {"Right", Qt::Key_Right, {}, TCommand::Select},
        {"Down", Qt::Key_Down, {}, TCommand::Select},
        {"Shift+Down", Qt::Key_Down, Shift, TCommand::Select},
        {"keypad Down", Qt::Key_Down, Qt::KeypadModifier, TCommand::Select},
        {"Ctrl+Page Down", Qt::Key_PageDown, Ctrl, TCommand::None},
        {"Alt+Page Down", Qt::Key_PageDown, Alt, TCommand::None},
        {"Alt+Right", Qt::Key_Right, Alt, TCommand::None},
        {"Page Up", Qt::Key_PageUp, {}, TCommand::Previous},
        {"Shift+Page Up", Qt::Key_PageUp, Shift, TCommand::Previous},
        {"Left", Qt::Key_Left, {}, TCommand::Previous},
        {"Up", Qt::Key_Up, {}, TCommand::Previous},
        {"Ctrl+Left", Qt::Key_Left, Ctrl, TCommand::None},
        {"B", Qt::Key_B, {}, TCommand::Blank},
        {"Shift+B", Qt::Key_B, Shift, TCommand::Blank},
        {".", Qt::Key_Period, {}, TCommand::Blank},
        {"keypad .", Qt::Key_Period, Qt::KeypadModifier, TCommand::Blank},
        {"Ctrl+B", Qt::Key_B, Ctrl, TCommand::None},
        {"Alt+B", Qt::Key_B, Alt, TCommand::None},
        {"Ctrl+.", Qt::Key_Period, Ctrl, TCommand::None},
        {"D", Qt::Key_D, {}, TCommand::Roll},
        {"Shift+D", Qt::Key_D, Shift, TCommand::Roll},
        {"Ctrl+D", Qt::Key_D, Ctrl, TCommand::None},
        {"M", Qt::Key_M, {}, TCommand::Sound},
        {"Shift+M", Qt::Key_M, Shift, TCommand::Sound},
        {"Alt+M", Qt::Key_M, Alt, TCommand::None},
        {"S", Qt::Key_S, {}, TCommand::Swap},
        {"Shift+S", Qt::Key_S, Shift, TCommand::Swap},
        {"Ctrl+S", Qt::Key_S, Ctrl, TCommand::None},
        {"Alt+S", Qt::Key_S, Alt, TCommand::None},
        {"F5", Qt::Key_F5, {}, TCommand::StartFullScreen},
        {"Shift+F5", Qt::Key_F5, Shift, TCommand::StartFullScreen},
        {"Ctrl+F5", Qt::Key_F5, Ctrl, TCommand::None},
        {"Alt+F5", Qt::Key_F5, Alt, TCommand::None},
        {"F1", Qt::Key_F1, {}, TCommand::Keys},
        {"Shift+F1", Qt::Key_F1, Shift, TCommand::Keys},
        {"Ctrl+F1", Qt::Key_F1, Ctrl, TCommand::None},
        {"?", Qt::Key_Question, {}, TCommand::Keys},
        {"Shift+? (most layouts)", Qt::Key_Question, Shift, TCommand::Keys},
        {"Alt+?", Qt::Key_Question, Alt, TCommand::None},
    };
    for (const TMenuState menu : {TMenuState::Attached, TMenuState::Detached}) {
        for (const Row& row : rows) {
            // The menu state is part of the trace because a row may fail in one state and pass in
            // the other.
            SCOPED_TRACE(std::string(row.name) + (menu == TMenuState::Attached ? " with menu" : " without menu"));
            // Not fatal, so one run reports all the rows that differ.
            EXPECT_EQ(KeyCommand(menu, row.key, row.modifiers), row.command);
        }
    }
}
