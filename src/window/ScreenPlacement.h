// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QRect>

// Where the window belongs among the screens of the desktop, all rectangles
// in the desktop's coordinates (which may be negative left of or above the
// primary screen). Screens are listed primary first.

// Index of the screen holding most of `window`; when the window is on none,
// the screen nearest to it. -1 when there are no screens.
int ScreenHolding(const QRect& window, const QList<QRect>& screens);

// The whole screen a full-screen window at `window` should fill; `window`
// itself when there are no screens.
QRect FullScreenArea(const QRect& window, const QList<QRect>& screens);

// `window` where it is when at least half of it shows; otherwise moved, at
// its size, wholly onto the screen holding most of it, or the nearest.
QRect KeptOnScreen(const QRect& window, const QList<QRect>& screens);

// Index of the screen for the presenter's console beside a full-screen stage
// on screen `stage`: `former` (the screen the window was on before it came to
// the stage's), else the primary, else the first other one; never the
// stage's. -1 with fewer than two screens.
int ConsoleScreen(int stage, int former, int screenCount);
