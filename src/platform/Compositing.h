// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/GlyphCoverage.h"

#include <QImage>
#include <QRect>
#include <QRgb>

namespace platform {

// What a fill paints with: a picture, pixel for pixel at the same place, and
// the colour where the picture does not reach.
struct TBrush {
    QRgb Color = 0;
    const QImage* Picture = nullptr; // RGB32; null or a null picture for the colour alone

    bool Pictured() const { return Picture != nullptr && !Picture->isNull(); }
    QRgb At(int x, int y) const
    {
        if (Picture != nullptr && Picture->valid(x, y))
            return reinterpret_cast<const QRgb*>(Picture->constScanLine(y))[x];
        return Color;
    }
    // What tells one brush from another: the picture's key, else the colour.
    qint64 Key() const { return Pictured() ? Picture->cacheKey() : static_cast<qint64>(Color); }
};

// Paints the cell of `image` (RGB32) in `back` mixed toward `front` by the
// coverage of each pixel: the cell is painted whole, so a new colour
// replaces the old rendering.
void PaintCoverage(QImage& image, const QRect& cell, const QImage& coverage, QRgb back, QRgb front);

// The cell as it ends: the brush covered by the outline in its colour, then
// by the glyphs in theirs. Throws TResourceError.
QImage OpaqueCell(const TGlyphCoverage& coverage, const TBrush& brush, QRgb outlineColor, QRgb glyphColor);

// Lays `opaque`, a finished cell, over the brush at `opacity` of 255 into the
// cell of `image`; where the two are the same the brush is copied.
void MixOverBrush(QImage& image, const QRect& cell, const QImage& opaque, const TBrush& brush, unsigned opacity);

} // namespace platform
