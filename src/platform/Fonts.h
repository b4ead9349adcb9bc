// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

namespace platform {

// Pixel height of a font of the given size in points: round(size × dpi ÷ 72),
// halves away from zero. Size 0 gives the font's default height.
int FontPixelHeight(int points, double dpi);
constexpr int DefaultFontPixelHeight = 12;

// The window's font, "ＭＳ Ｐ明朝" at 12 pixels; IPAPMincho stands in for it
// where it is not installed.
QFont WindowFont();

// The stage's resolution for font sizes. The stage is laid out in device
// pixels from its own height, so a display's scale already reaches the text
// through the layout; taking it from the screen as well would apply it twice.
constexpr double StageDpi = 96.0;

} // namespace platform
