// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenMenu.h"

#include "PresentationMode.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QScreen>

// Builds a menu with one checkable entry for the window's own screen and one for each connected
// screen, and hands a pick to the function given by the caller instead of moving the stage itself.
// Which entry is checked is asked of the mode at every rebuild and not stored here, so the mode
// must outlive the menu.
TScreenMenu::TScreenMenu(const QString& title, const TPresentationMode& mode, TChoose choose, QWidget* parent)
    : QMenu(title, parent), mode_(mode), choose_(std::move(choose))
{
    connect(this, &QMenu::aboutToShow, this, &TScreenMenu::Rebuild);
    connect(qApp, &QGuiApplication::screenAdded, this, &TScreenMenu::Rebuild);
    // Once Qt has let the screen go: while it tells, the screen is still listed.
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { QMetaObject::invokeMethod(this, &TScreenMenu::Rebuild, Qt::QueuedConnection); });
    connect(&mode_, &TPresentationMode::ChoiceChanged, this, &TScreenMenu::Rebuild);
    Rebuild();
}

void TScreenMenu::Rebuild()
{
    clear();
    auto* group = new QActionGroup(this);
    const int chosen = mode_.ChosenScreen();
    const auto add = [&](const QString& text, std::optional<TScreenChoice> choice, bool checked) {
        QAction* action = addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        group->addAction(action);
        // Later, once the menu has closed: the choice may rebuild this menu.
        connect(action, &QAction::triggered, this, [this, choice = std::move(choice)] {
            // The queued call gets its own copy of the choice: a rebuild deletes the action, and
            // with it the connection's lambda.
            QMetaObject::invokeMethod(this, [this, choice] { choose_(choice); }, Qt::QueuedConnection);
        });
    };
    // Also checked when a screen was chosen but is not connected now, since the index is -1 then
    // too.
    add(tr("ウィンドウのある画面"), std::nullopt, chosen < 0);
    addSeparator();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const TScreenIdentity identity = IdentityOf(*screens[i]);
        // Both indexes follow the order of QGuiApplication::screens(), so they can be compared
        // directly.
        add(ScreenLabel(identity), ChoiceOf(identity), i == chosen);
    }
}
