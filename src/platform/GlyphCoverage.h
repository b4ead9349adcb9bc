// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace platform {

// How much a text's glyphs, and an outline around them, cover each pixel of
// the cell they are drawn in, 0 to 255.
struct TGlyphCoverage {
    QRect Cell;     // on the picture drawn on, clipped to it
    QImage Glyphs;  // the glyphs' coverage over Cell
    QImage Outline; // the outline's coverage over Cell, glyphs included; null without one
};

// Draws `text` in `font`, its top-left at `origin`, with an outline `ring`
// pixels wide (0 for none), within `bounds`. The cell is the text's advance
// and height, widened by the ring. Qt lays the whole text out: it is meant
// for what can show. Throws TResourceError when the memory cannot be had.
TGlyphCoverage RenderGlyphs(const QFont& font, const QString& text, QPoint origin, int ring, const QRect& bounds);

// The glyphs widened by `width` pixels all round, as a coverage mask: full up
// to `width` from the nearest pixel they cover at least half, fading out over
// the next pixel.
QImage OutlineCoverage(const QImage& glyphs, int width);

} // namespace platform
