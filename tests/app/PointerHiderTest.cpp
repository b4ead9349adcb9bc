// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PointerHider.h"

#include "ErrorBoxes.h"

#include <QCoreApplication>
#include <QTest>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr int Delay = 100;

class PointerHiderTest : public testing::Test {
protected:
    PointerHiderTest()
    {
        window.resize(300, 200);
        stage->setGeometry(0, 0, 300, 200);
        window.show();
    }

    void MoveMouse(QPoint to)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), QPointF(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stage, &move);
    }

    // Runs the event loop until the pointer is hidden.
    bool WaitBlank()
    {
        return QTest::qWaitFor([this] { return Blank(); }, support::WaitLimit);
    }

    bool Blank() const { return stage->testAttribute(Qt::WA_SetCursor) && stage->cursor().shape() == Qt::BlankCursor; }

    QWidget window;
    QWidget* stage = new QWidget(&window);
    TPointerHider hider{stage, Delay};
};

} // namespace

TEST_F(PointerHiderTest, HiddenUntilTheMouseMovesAndAgainAfterTheDelay)
{
    EXPECT_FALSE(Blank());
    hider.SetEnabled(true);
    EXPECT_TRUE(Blank());

    MoveMouse(QPoint(101, 57));
    EXPECT_FALSE(Blank());
    EXPECT_FALSE(stage->testAttribute(Qt::WA_SetCursor)); // the usual pointer, not a forced arrow
    QTest::qWait(Delay / 2); // the presenter moves on halfway through the delay
    QElapsedTimer sinceMove;
    sinceMove.start();
    MoveMouse(QPoint(120, 57));
    ASSERT_TRUE(WaitBlank());
    // Hidden a whole delay after the second move, not the first (a coarse
    // timer may be 5 % early). A machine that stalled past the first delay
    // hid it in between, and the second move showed it again: the same.
    EXPECT_GE(sinceMove.elapsed(), Delay * 95 / 100 - 1);

    MoveMouse(QPoint(120, 57)); // a move made up at the same place is no movement
    EXPECT_TRUE(Blank());
}

TEST_F(PointerHiderTest, SwitchedOffShowsItForGood)
{
    hider.SetEnabled(true);
    hider.SetEnabled(false);
    EXPECT_FALSE(stage->testAttribute(Qt::WA_SetCursor));
    MoveMouse(QPoint(30, 30));
    QTest::qWait(Delay * 3);
    EXPECT_FALSE(Blank());
}

TEST_F(PointerHiderTest, MenusAndBoxesKeepThePointer)
{
    hider.SetEnabled(true);
    ASSERT_TRUE(Blank());

    QMenu menu;
    menu.addAction(QStringLiteral("開く(&O)..."));
    menu.popup(QPoint(20, 20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Blank());
    QTest::qWait(Delay * 3);
    EXPECT_FALSE(Blank()) << "hidden under an open menu";
    menu.close();
    EXPECT_TRUE(WaitBlank());

    QDialog box(&window);
    box.setModal(true);
    box.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Blank());
    QTest::qWait(Delay * 3);
    EXPECT_FALSE(Blank()) << "hidden under a box";
}
