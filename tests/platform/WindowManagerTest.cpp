// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WindowManager.h"

#include <gtest/gtest.h>

namespace {

using platform::ChooseFullScreenWay;
using platform::TFullScreenWay;
using platform::TRootHints;

// Checks the choice between asking the window manager for full screen through window state and
// setting the geometry directly. A table of root window hints goes through ChooseFullScreenWay,
// which needs no X server; a separate test asks for the way on the platform the tests really run
// on.
const std::vector<std::string> Ewmh = {"_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_ACTIVE_WINDOW"};

struct Case {
    const char* name;
    TRootHints root;
    TFullScreenWay expected;
};

} // namespace

TEST(WindowManager, FullScreenGoesByStateOnlyWhereALiveManagerActsOnIt)
{
    // WindowState needs both ids present and equal, plus _NET_WM_STATE_FULLSCREEN in the list.
    // Each Geometry row breaks at least one of these: 0x400001 against 0x600002, for instance,
    // fails although the list is complete.
    const Case cases[] = {
        {"a manager that lists the state", {0x400001, 0x400001, Ewmh}, TFullScreenWay::WindowState},
        {"bare X: no check window", {std::nullopt, std::nullopt, {}}, TFullScreenWay::Geometry},
        {"a manager without the state", {0x400001, 0x400001, {"_NET_WM_STATE", "_NET_ACTIVE_WINDOW"}},
            TFullScreenWay::Geometry},
        {"a manager that lists nothing", {0x400001, 0x400001, {}}, TFullScreenWay::Geometry},
        {"a dead manager's leftovers: its window is gone", {0x400001, std::nullopt, Ewmh}, TFullScreenWay::Geometry},
        {"a stale id now reused by another window", {0x400001, 0x600002, Ewmh}, TFullScreenWay::Geometry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseFullScreenWay(c.root), c.expected);
    }
}

// The tests' offscreen platform is no X display: its window system fills
// the screen itself, as a Wayland compositor does.
TEST(WindowManager, PlatformsOtherThanXGoByState)
{
    EXPECT_EQ(platform::FullScreenWay(), TFullScreenWay::WindowState);
}
