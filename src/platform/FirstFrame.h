// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;

namespace platform {

// Runs `work` in the main thread once the program's first window has shown
// its first picture, so that what only later needs it (the sound libraries,
// the session bus) does not hold up the window; at the next turn of the
// event loop if a window already has. Not at all if `context` is gone by then.
void AfterFirstFrame(QObject* context, std::function<void()> work);

// Whether a window of the program has been shown on screen.
bool FirstFrameShown();

} // namespace platform
