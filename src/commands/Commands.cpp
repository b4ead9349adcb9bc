// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Commands.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
constexpr Qt::KeyboardModifiers Shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers Alt = Qt::AltModifier;

// In a menu row the first key is also the shortcut the menu shows.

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
// "Swap": the stage went to the wrong screen.
constexpr TKeyBinding SwapKeys[] = {{Qt::Key_S, None, Shift}};
// A presenter remote's "start" button sends F5, some Shift+F5.
constexpr TKeyBinding StartKeys[] = {{Qt::Key_F5, None, None}, {Qt::Key_F5, Shift, None}};
// "?" is a shifted key on most layouts.
constexpr TKeyBinding KeysKeys[] = {{Qt::Key_F1, None, Shift}, {Qt::Key_Question, None, Shift}};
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

// A drum roll before the name or the grand prize; the next draw key ends it.
constexpr TKeyBinding RollKeys[] = {{Qt::Key_D, None, Shift}};
constexpr TKeyBinding SoundKeys[] = {{Qt::Key_M, None, Shift}};

// A winner who is not there: the draw shown is voided. Plain Delete only, a key
// no presenter remote sends, so a slip of the thumb cannot void anyone.
constexpr TKeyBinding VoidKeys[] = {{Qt::Key_Delete, None, None}};

// A card of a batch by its number, typed before Delete: "1" "2" then Delete
// voids card 12. The remotes send no digits.
constexpr TKeyBinding CardKeys[] = {
    {Qt::Key_1, None, None}, {Qt::Key_2, None, None}, {Qt::Key_3, None, None}, {Qt::Key_4, None, None},
    {Qt::Key_5, None, None}, {Qt::Key_6, None, None}, {Qt::Key_7, None, None}, {Qt::Key_8, None, None},
    {Qt::Key_9, None, None}, {Qt::Key_0, None, None},
};

// clang-format off
const TCommandRow Rows[] = {
    // command              menu         caption (Japanese, translated when shown)                sep.   keys            no repeat  run                                check state                         console button
    {TCommand::Open,        TMenu::File, QT_TRANSLATE_NOOP("TCommandRow", "開く(&O)..."),           false, OpenKeys,       false, &TCommandTarget::mnOpenClick,       nullptr,                            nullptr, nullptr, nullptr},
    {TCommand::Select,      TMenu::File, QT_TRANSLATE_NOOP("TCommandRow", "抽選(&S)"),              true,  SelectKeys,     true,  &TCommandTarget::mnSelectClick,     nullptr,                            QT_TRANSLATE_NOOP("TCommandRow", "抽選／次へ"), nullptr, nullptr},
    {TCommand::Roll,        TMenu::File, QT_TRANSLATE_NOOP("TCommandRow", "ドラムロール(&R)"),      false, RollKeys,       true,  &TCommandTarget::mnRollClick,       nullptr,                            QT_TRANSLATE_NOOP("TCommandRow", "ドラムロール"), nullptr, nullptr},
    {TCommand::Exit,        TMenu::File, QT_TRANSLATE_NOOP("TCommandRow", "終了(&X)"),              true,  ExitKeys,       false, &TCommandTarget::mnExitClick,       nullptr,                            nullptr, nullptr, nullptr},
    {TCommand::ShowMenu,    TMenu::View, QT_TRANSLATE_NOOP("TCommandRow", "メニューバー(&M)"),      false, ShowMenuKeys,   false, &TCommandTarget::mnShowMenuClick,   &TCommandTarget::MenuAttached,      nullptr, nullptr, nullptr},
    {TCommand::FullScreen,  TMenu::View, QT_TRANSLATE_NOOP("TCommandRow", "全画面表示(&F)"),        false, FullScreenKeys, true,  &TCommandTarget::mnFullScreenClick, &TCommandTarget::Presenting,        nullptr, nullptr, nullptr},
    {TCommand::ShowOn,      TMenu::View, QT_TRANSLATE_NOOP("TCommandRow", "表示先(&O)"),            false, {},             false, nullptr,                            nullptr,                            nullptr, nullptr, nullptr, nullptr, true},
    {TCommand::Swap,        TMenu::View, QT_TRANSLATE_NOOP("TCommandRow", "次の画面へ(&N)"),        false, SwapKeys,       true,  &TCommandTarget::mnSwapClick,       nullptr,                            nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TCommandRow", "全画面の表示を次の画面へ")},
    {TCommand::StartFullScreen, TMenu::None, nullptr,                                               false, StartKeys,      true,  &TCommandTarget::mnStartClick,      nullptr,                            nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TCommandRow", "全画面表示を始める（リモコンの開始ボタン）")},
    {TCommand::Sound,       TMenu::View, QT_TRANSLATE_NOOP("TCommandRow", "効果音(&S)"),            true,  SoundKeys,      true,  &TCommandTarget::mnSoundClick,      &TCommandTarget::SoundOn,           nullptr, nullptr, nullptr},
    {TCommand::Keys,        TMenu::Help, QT_TRANSLATE_NOOP("TCommandRow", "キー一覧(&K)"),          false, KeysKeys,       true,  &TCommandTarget::mnKeysClick,       nullptr,                            nullptr, nullptr, nullptr},
    {TCommand::About,       TMenu::Help, QT_TRANSLATE_NOOP("TCommandRow", "バージョン情報(&A)..."), false, {},             false, &TCommandTarget::mnAboutClick,      nullptr,                            nullptr, nullptr, nullptr},
    {TCommand::Previous,    TMenu::None, nullptr,                                                   false, PreviousKeys,   true,  nullptr,                            nullptr,                            nullptr, nullptr, nullptr, QT_TRANSLATE_NOOP("TCommandRow", "何もしない（抽選は戻せません）")},
    {TCommand::Blank,       TMenu::None, nullptr,                                                   false, BlankKeys,      true,  &TCommandTarget::ToggleBlank,       &TCommandTarget::Blanked,           QT_TRANSLATE_NOOP("TCommandRow", "画面を黒く"), QT_TRANSLATE_NOOP("TCommandRow", "画面を戻す"), nullptr},
    {TCommand::Void,        TMenu::None, nullptr,                                                   false, VoidKeys,       true,  &TCommandTarget::VoidDraw,          nullptr,                            QT_TRANSLATE_NOOP("TCommandRow", "取り消し"), nullptr, nullptr},
    {TCommand::Card,        TMenu::None, nullptr,                                                   false, CardKeys,       true,  nullptr,                            nullptr,                            nullptr, nullptr, &TCommandTarget::TypeCardDigit, QT_TRANSLATE_NOOP("TCommandRow", "取り消すカードの番号（バッチ表示中、Delete の前に）")},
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
        return QCoreApplication::translate("TCommandRow", "ファイル(&F)");
    case TMenu::View:
        return QCoreApplication::translate("TCommandRow", "表示(&V)");
    case TMenu::Help:
        return QCoreApplication::translate("TCommandRow", "ヘルプ(&H)");
    case TMenu::None:
        break;
    }
    return QString();
}

QString Caption(const TCommandRow& row)
{
    return row.caption != nullptr ? QCoreApplication::translate("TCommandRow", row.caption) : QString();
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
    case Qt::Key_Question:
        return QStringLiteral("?");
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

QString KeyText(const TKeyBinding& binding)
{
    return KeyText(binding.key, binding.held);
}

QString ShortcutText(const TCommandRow& row)
{
    if (row.menu == TMenu::None || row.keys.empty())
        return QString();
    return KeyText(row.keys.front());
}

QStringList KeyTexts(const TCommandRow& row)
{
    QStringList texts;
    for (const TKeyBinding& binding : row.keys)
        texts << KeyText(binding);
    return texts;
}

QString ButtonText(const TCommandRow& row, bool checked)
{
    const char* caption = checked && row.buttonChecked != nullptr ? row.buttonChecked : row.button;
    if (caption == nullptr)
        return QString();
    const QString text = QCoreApplication::translate("TCommandRow", caption);
    if (row.keys.empty())
        return text;
    //: A console button's caption and the key that does the same
    return QCoreApplication::translate("TCommandRow", "%1（%2）").arg(text, KeyText(row.keys.front()));
}

QList<TKeyLine> KeyLines()
{
    QList<TKeyLine> lines;
    for (const TCommandRow& row : Rows) {
        if (row.keys.empty())
            continue;
        QString what;
        if (row.help != nullptr) {
            what = QCoreApplication::translate("TCommandRow", row.help);
        } else if (row.caption != nullptr) {
            // "開く(&O)..." and "&Open..." alike: the caption without its access key.
            what = Caption(row);
            what.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&')).remove(QLatin1String("..."));
        } else if (row.button != nullptr) {
            what = QCoreApplication::translate("TCommandRow", row.button);
        }
        lines.append({what.trimmed(), KeyTexts(row)});
    }
    return lines;
}
