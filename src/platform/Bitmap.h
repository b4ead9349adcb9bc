// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Fonts.h"
#include "platform/GlyphCoverage.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {

struct TBrush;

// An off-screen picture with a canvas that keeps its pen, brush and font
// between operations. Sizes are in device pixels. It draws what it is given:
// which part of a long text to draw, and where, is for the caller to lay out.
class TBitmap {
public:
    explicit TBitmap(double dpi = StageDpi);
    TBitmap(TBitmap&&) noexcept;
    TBitmap& operator=(TBitmap&&) noexcept;
    ~TBitmap();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The old picture stays at the top-left, new area in the brush colour.
    // A width or height of 0 discards the picture. Throws TResourceError when
    // the new size cannot be had; the old picture then stays.
    void SetSize(int width, int height);
    const QImage& Image() const { return image_; }

    QRgb PenColor = qRgb(0, 0, 0);
    QRgb BrushColor = qRgb(255, 255, 255);
    // A picture the brush paints with instead of its colour, pixel for pixel
    // at the same place on the stage; where it does not reach, the colour.
    // A null picture goes back to the colour alone.
    void SetBrushPicture(const QImage& picture);
    const QImage& BrushPicture() const { return brushPicture_; }

    // Right and bottom edges exclusive.
    void FillRect(const QRect& rect);
    // A one-pixel line in the pen colour; the end point is not painted.
    void DrawLine(QPoint from, QPoint to);

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    void SetFontSize(int points);
    void SetFontColor(QRgb color) { fontColor_ = color; }
    // An outline `width` pixels wide around each glyph, drawn under it; 0 for none.
    void SetFontOutline(QRgb color, int width);
    // How much of the text and its outline covers the brush, 0 to 255: they
    // are laid over it as one, the outline never showing through the text.
    void SetFontOpacity(int opacity) { fontOpacity_ = std::clamp(opacity, 0, 255); }
    // Advance width of the text in the current font: how wide TextOut draws it.
    int TextWidth(const QString& text) const;
    // Paints the text cell with the brush, then the text in the font colour
    // (over its outline, at the font's opacity), top-left at (x, y); the cell
    // reaches as far as the outline does. Returns the part of the stage it
    // changed.
    QRect TextOut(int x, int y, const QString& text);
    // Lays the text out in the current font, as TextOut would at (x, y), and
    // keeps it for a TextOut to come: the press pays for many texts' glyphs
    // rather than the steps of their fade.
    void PrepareText(int x, int y, const QString& text);

private:
    // The text drawn last, its coverage, and the finished cell over the brush.
    struct TTextCell {
        QString Text;
        int PixelSize = -1;
        QString Family;
        QPoint Origin;
        QSize StageSize;
        int OutlineWidth = 0;
        TGlyphCoverage Coverage;
        QImage Opaque;
        qint64 OpaqueBrush = 0;
        QRgb OpaqueFont = 0;
        QRgb OpaqueOutline = 0;
    };

    void Reallocate(int width, int height);
    const TGlyphCoverage& Coverage(int x, int y, const QString& text);
    const QImage& OpaqueText(const TBrush& brush);

    double dpi_;
    int width_ = 0;
    int height_ = 0;
    QImage image_;
    // The whole picture is known to be one colour, so filling it with that
    // colour again can be skipped.
    bool blank_ = false;
    QRgb blankColor_ = 0;
    QFont font_;
    QRgb fontColor_ = qRgb(0, 0, 0);
    QRgb outlineColor_ = qRgb(255, 255, 255);
    int outlineWidth_ = 0;
    int fontOpacity_ = 255;
    QImage brushPicture_;
    // The texts drawn last, newest first, within a budget of memory: cards
    // fading in together are drawn in turn at each step, and each keeps its
    // glyphs from the press to its last step. The newest is always kept.
    static constexpr std::size_t CellBytes = 32u << 20;
    static constexpr std::size_t MostCells = 256;
    std::vector<TTextCell> cells_;
};

} // namespace platform
