// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Commands.h"

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// Ctrl+O also with Alt or Shift held.
constexpr TKeyBinding OpenKeys[] = {{Qt::Key_O, Ctrl, Alt | Shift}};
// Shift+Enter draws as Enter does. A presenter remote's "next" button sends
// Page Down, or on some models Right or Down.
constexpr TKeyBinding SelectKeys[] = {
    {Qt::Key_Return, None, Shift},   {Qt::Key_Space, None, Shift}, {Qt::Key_PageDown, None, Shift},
    {Qt::Key_Right, None, Shift},    {Qt::Key_Down, None, Shift},
};
// The window system's own close, which works while the menu bar is detached too.
constexpr TKeyBinding ExitKeys[] = {{Qt::Key_F4, Alt, Shift}};
constexpr TKeyBinding ShowMenuKeys[] = {{Qt::Key_Escape, None, Shift}};
constexpr TKeyBinding FullScreenKeys[] = {{Qt::Key_Return, Alt, Shift}};
// The remote's "previous" button: a draw does not go back, but the key must
// not reach anything else either.
constexpr TKeyBinding PreviousKeys[] = {
    {Qt::Key_PageUp, None, Shift},
    {Qt::Key_Left, None, Shift},
    {Qt::Key_Up, None, Shift},
};
// The remote's "hide" button sends "." on most models, B on others. Only the
// draw brings a black stage back; any other command, voiding a draw too,
// works underneath and leaves the stage black.
constexpr TKeyBinding BlankKeys[] = {
    {Qt::Key_B, None, Shift},
    {Qt::Key_Period, None, Shift},
};

// A winner who is not there: the draw shown is voided. Plain Delete only, a key
// no presenter remote sends, so a slip of the thumb cannot void anyone.
constexpr TKeyBinding VoidKeys[] = {{Qt::Key_Delete, None, None}};

// clang-format off
const TCommandRow Rows[] = {
    // command              menu         caption                    sep.   check. checked shortcut                   form keys       no repeat
    {TCommand::Open,       TMenu::File, "開く(&O)...",             false, false, false, {Qt::Key_O, Ctrl},          OpenKeys,       false},
    {TCommand::Select,     TMenu::File, "抽選(&S)",                true,  false, false, {Qt::Key_Return, None},     SelectKeys,     true},
    {TCommand::Exit,       TMenu::File, "終了(&X)",                true,  false, false, {Qt::Key_F4, Alt},          ExitKeys,       false},
    {TCommand::ShowMenu,   TMenu::View, "メニューバー(&M)",        false, true,  true,  {Qt::Key_Escape, None},     ShowMenuKeys,   false},
    {TCommand::FullScreen, TMenu::View, "全画面表示(&F)",          false, true,  false, {Qt::Key_Return, Alt},      FullScreenKeys, true},
    {TCommand::About,      TMenu::Help, "バージョン情報(&A)...",   false, false, false, {},                         {},             false},
    {TCommand::Previous,   TMenu::None, nullptr,                   false, false, false, {},                         PreviousKeys,   true},
    {TCommand::Blank,      TMenu::None, nullptr,                   false, false, false, {},                         BlankKeys,      true},
    {TCommand::Void,       TMenu::None, nullptr,                   false, false, false, {},                         VoidKeys,       true},
};
// clang-format on

} // namespace

std::span<const TCommandRow> Commands()
{
    return Rows;
}

const TCommandRow* FindCommand(TCommand command)
{
    for (const TCommandRow& row : Rows)
        if (row.command == command)
            return &row;
    return nullptr;
}

QString MenuTitle(TMenu menu)
{
    switch (menu) {
    case TMenu::File:
        return QStringLiteral("ファイル(&F)");
    case TMenu::View:
        return QStringLiteral("表示(&V)");
    case TMenu::Help:
        return QStringLiteral("ヘルプ(&H)");
    case TMenu::None:
        break;
    }
    return QString();
}

QString KeyName(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_PageDown:
        return QStringLiteral("Page Down");
    case Qt::Key_PageUp:
        return QStringLiteral("Page Up");
    case Qt::Key_Right:
        return QStringLiteral("Right");
    case Qt::Key_Left:
        return QStringLiteral("Left");
    case Qt::Key_Down:
        return QStringLiteral("Down");
    case Qt::Key_Up:
        return QStringLiteral("Up");
    case Qt::Key_Period:
        return QStringLiteral(".");
    case Qt::Key_Delete:
        return QStringLiteral("Delete");
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return QString(QChar(key));
    return QString();
}

QString KeyText(int key, Qt::KeyboardModifiers held)
{
    if (key == 0)
        return QString();
    QString text;
    if (held.testFlag(Qt::ControlModifier))
        text += QStringLiteral("Ctrl+");
    if (held.testFlag(Qt::AltModifier))
        text += QStringLiteral("Alt+");
    if (held.testFlag(Qt::ShiftModifier))
        text += QStringLiteral("Shift+");
    return text + KeyName(key);
}

QString ShortcutText(const TCommandRow& row)
{
    return KeyText(row.shortcut.key, row.shortcut.held);
}
