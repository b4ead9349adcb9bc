// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenPlacement.h"

#include <gtest/gtest.h>

namespace {

// A laptop panel with a projector on one side of it.
const QRect Laptop(0, 0, 1280, 1024);
const QRect Right(1280, 0, 1024, 768);
const QRect Left(-1024, 100, 1024, 768);
const QRect Above(128, -768, 1024, 768);

struct Case {
    const char* name;
    QRect window;
    QList<QRect> screens;
    QRect expected;
};

} // namespace

TEST(ScreenPlacement, FullScreenFillsTheScreenHoldingTheWindow)
{
    const Case cases[] = {
        {"on the laptop", QRect(192, 107, 654, 565), {Laptop, Right}, Laptop},
        {"on the projector right of it", QRect(1400, 100, 654, 565), {Laptop, Right}, Right},
        {"across both, mostly right", QRect(1000, 100, 654, 565), {Laptop, Right}, Right},
        {"across both, mostly left", QRect(900, 100, 654, 565), {Laptop, Right}, Laptop},
        {"left of the primary, negative x", QRect(-900, 200, 654, 565), {Laptop, Left}, Left},
        {"above the primary, negative y", QRect(300, -700, 654, 565), {Laptop, Above}, Above},
        {"already full screen there", Right, {Laptop, Right}, Right},
        {"its screen pulled: the one left", Right, {Laptop}, Laptop},
        {"its screen switched to a smaller mode", Right, {Laptop, QRect(1280, 0, 800, 600)}, QRect(1280, 0, 800, 600)},
        {"off every screen: the nearest", QRect(-2000, 300, 500, 400), {Laptop, Left}, Left},
        {"no screens at all", QRect(10, 20, 30, 40), {}, QRect(10, 20, 30, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FullScreenArea(c.window, c.screens), c.expected);
    }
}

TEST(ScreenPlacement, WindowOffEveryScreenComesBackAtItsSize)
{
    const Case cases[] = {
        {"on a screen stays", QRect(1400, 100, 654, 565), {Laptop, Right}, QRect(1400, 100, 654, 565)},
        {"half off the edge stays", QRect(800, 600, 654, 565), {Laptop}, QRect(800, 600, 654, 565)},
        {"across two screens stays", QRect(1000, 100, 654, 565), {Laptop, Right}, QRect(1000, 100, 654, 565)},
        {"on the pulled projector", QRect(1400, 100, 654, 565), {Laptop}, QRect(626, 100, 654, 565)},
        {"only a strip showing", QRect(1216, 100, 654, 565), {Laptop}, QRect(626, 100, 654, 565)},
        {"far above and left", QRect(-3000, -3000, 654, 565), {Laptop, Left}, QRect(-1024, 100, 654, 565)},
        {"larger than the screen left", QRect(1300, 50, 1600, 1200), {Laptop}, QRect(0, 0, 1600, 1200)},
        {"no screens at all", QRect(5000, 0, 654, 565), {}, QRect(5000, 0, 654, 565)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptOnScreen(c.window, c.screens), c.expected);
    }
}

// The console goes where the presenter worked before taking the window to the
// projector, else the primary screen, never onto the stage.
TEST(ScreenPlacement, ConsoleBesideTheStage)
{
    struct ConsoleCase {
        const char* name;
        int stage;
        int former;
        int count;
        int expected;
    };
    const ConsoleCase cases[] = {
        {"stage on the projector, came from the laptop", 1, 0, 2, 0},
        {"stage on the projector, never moved", 1, -1, 2, 0},
        {"stage on the primary: the other screen", 0, -1, 2, 1},
        {"came from the stage's own screen", 0, 0, 2, 1},
        {"former screen of three kept", 0, 2, 3, 2},
        {"former screen gone", 1, 5, 2, 0},
        {"one screen: none", 0, -1, 1, -1},
        {"no screens", -1, -1, 0, -1},
    };
    for (const ConsoleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConsoleScreen(c.stage, c.former, c.count), c.expected);
    }
}
