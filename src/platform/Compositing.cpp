// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Compositing.h"

#include "platform/Errors.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// `front` laid over `back` at `a` of 255. Red and blue go together in one
// word, green in another, and a weight out of 256 makes the division a
// shift, within a level of the exact mix.
inline QRgb Over(QRgb back, QRgb front, unsigned a)
{
    // Stretches 0 to 255 onto 0 to 256: 127 stays 127, 128 becomes 129 and 255 becomes 256. Both
    // ends are therefore exact, giving `back` alone at 0 and `front` alone at 255.
    const unsigned weight = a + (a >> 7);
    const unsigned keep = 256 - weight;
    // The weights add up to 256, so blue's sum is at most 255 * 256 and cannot carry into red, and
    // red's still fits in 32 bits.
    const unsigned redBlue = ((front & 0xFF00FFu) * weight + (back & 0xFF00FFu) * keep) >> 8;
    const unsigned green = ((front & 0x00FF00u) * weight + (back & 0x00FF00u) * keep) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

} // namespace

void PaintCoverage(QImage& image, const QRect& cell, const QImage& coverage, QRgb back, QRgb front)
{
    // One look-up per pixel: the whole colour for each of the 256 levels.
    QRgb mixed[256];
    for (int a = 0; a < 256; ++a) {
        // Integer division cuts toward zero, so the 127 takes the sign of the change to round both
        // directions alike: at level 128, 10 to 20 and 20 to 10 both give 15.
        const auto mix = [a](int from, int to) { return from + ((to - from) * a + (to >= from ? 127 : -127)) / 255; };
        mixed[a] = qRgb(mix(qRed(back), qRed(front)), mix(qGreen(back), qGreen(front)), mix(qBlue(back), qBlue(front)));
    }
    const int width = cell.width();
    for (int row = 0; row < cell.height(); ++row) {
        // Coverage rows count from the cell's top, image rows from the stage's. Nothing here
        // clips, so the cell must lie inside the image.
        const uchar* __restrict alpha = coverage.constScanLine(row);
        QRgb* __restrict out = reinterpret_cast<QRgb*>(image.scanLine(cell.top() + row)) + cell.left();
        for (int col = 0; col < width; ++col)
            out[col] = mixed[alpha[col]];
    }
}

QImage OpaqueCell(const TGlyphCoverage& coverage, const TBrush& brush, QRgb outlineColor, QRgb glyphColor)
{
    const QRect cell = coverage.Cell;
    // An empty cell also gives a null image and would throw; TextOut returns before that.
    QImage opaque(cell.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        throw TResourceError();
    for (int row = 0; row < cell.height(); ++row) {
        const uchar* glyphs = coverage.Glyphs.constScanLine(row);
        const uchar* reach = coverage.Outline.isNull() ? nullptr : coverage.Outline.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(row));
        for (int col = 0; col < cell.width(); ++col) {
            // The brush is looked up in stage coordinates, while the cell's own rows and columns
            // start at 0.
            QRgb pixel = brush.At(cell.left() + col, cell.top() + row);
            if (reach != nullptr)
                pixel = Over(pixel, outlineColor, reach[col]);
            out[col] = Over(pixel, glyphColor, glyphs[col]);
        }
    }
    return opaque;
}

void MixOverBrush(QImage& image, const QRect& cell, const QImage& opaque, const TBrush& brush, unsigned opacity)
{
    // Direct row access needs the picture to span the whole cell; otherwise At chooses between
    // picture and colour for each pixel.
    const bool pictured = brush.Pictured() && brush.Picture->rect().contains(cell);
    for (int row = 0; row < cell.height(); ++row) {
        const int y = cell.top() + row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y)) + cell.left();
        const auto* top = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
        if (opacity == 255) {
            std::memcpy(out, top, static_cast<std::size_t>(cell.width()) * 4);
            continue;
        }
        if (pictured) {
            const QRgb* back = reinterpret_cast<const QRgb*>(brush.Picture->constScanLine(y)) + cell.left();
            // Mixing two equal colours would give the same colour back, so the test only spares
            // the arithmetic.
            for (int col = 0; col < cell.width(); ++col)
                out[col] = top[col] == back[col] ? back[col] : Over(back[col], top[col], opacity);
        } else {
            for (int col = 0; col < cell.width(); ++col) {
                const QRgb back = brush.At(cell.left() + col, y);
                out[col] = top[col] == back ? back : Over(back, top[col], opacity);
            }
        }
    }
}

} // namespace platform
