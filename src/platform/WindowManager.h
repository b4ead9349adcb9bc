// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

class QScreen;
class QWidget;

namespace platform {

// How a window goes full screen on this display.
enum class TFullScreenWay {
    // The window system's own full-screen state: a window manager or a
    // compositor fills the screen and puts the window back afterwards.
    WindowState,
    // Nobody acts on that state (bare X): the window fills its screen and
    // goes back by its own geometry.
    Geometry,
};

// What an X root window says about the window manager running on it.
struct TRootHints {
    // The window the root's _NET_SUPPORTING_WM_CHECK names, if any.
    std::optional<unsigned long> checkWindow;
    // What that window's own _NET_SUPPORTING_WM_CHECK names: itself while
    // the manager runs; nothing once the window is gone.
    std::optional<unsigned long> checkWindowSelf;
    // The atom names listed in the root's _NET_SUPPORTED.
    std::vector<std::string> supported;
};

// A manager counts only while its check window is alive and names itself: one
// that died leaves the root's properties behind.
TFullScreenWay ChooseFullScreenWay(const TRootHints& root);

// The way for the display the program runs on. Platforms other than X (a
// Wayland compositor, the offscreen platform of the tests) always act on the
// state. Asked at each switch: a window manager may be started or replaced
// while the program runs.
TFullScreenWay FullScreenWay();

// Whether a window learns where it is on the desktop. A Wayland client does
// not: the compositor places it, Qt makes its position up, and only the
// screen it is on is known (the compositor says which it entered).
bool WindowPositionsKnown();

// Puts a top-level window full screen on `screen`, the way given. Any window
// is put on the screen before its state is set, since moving drops the
// state; by its own geometry as well where nobody acts on the state, and
// where it is not shown yet, so that a window manager fills that screen.
void ShowFullScreenOn(QWidget& window, QScreen* screen, TFullScreenWay way);

} // namespace platform
