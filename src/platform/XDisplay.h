// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Xlib's Display, named without Xlib's header: its macros (Status, Bool,
// None) clash with Qt's names, so sources include it after every Qt header.
struct _XDisplay;

namespace platform {

// Qt's connection to the X server; null unless the program runs on X (a
// Wayland compositor, the offscreen platform of the tests).
_XDisplay* XDisplay();

} // namespace platform
