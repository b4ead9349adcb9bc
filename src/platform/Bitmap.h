// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/TextEncoding.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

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

// A field laid out on the stage: the part of it that can show there, and
// where that part starts.
struct TPlacedText {
    int X = 0;              // the left edge of Shown, in device pixels
    std::string_view Bytes; // the field's bytes that are shown
    QString Shown;          // those bytes decoded
};

// An off-screen picture with a canvas that keeps its pen, brush and font
// between operations. Sizes are in device pixels.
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

    QFont& Font() { return font_; }
    void SetFont(const QFont& font);
    void SetFontSize(int points);
    void SetFontColor(QRgb color) { fontColor_ = color; }
    // An outline `width` pixels wide around each glyph, drawn under it; 0 for none.
    void SetFontOutline(QRgb color, int width);
    // How much of the text and its outline covers the brush, 0 to 255: they
    // are laid over it as one, the outline never showing through the text.
    void SetFontOpacity(int opacity) { fontOpacity_ = std::clamp(opacity, 0, 255); }
    // Advance width of the whole text in the current font.
    int TextWidth(const QString& text) const;
    // Lays out a field's bytes in the current font, `leftEdge` saying where a
    // text of a given width starts. Only the part that can reach the stage is
    // decoded and laid out: a field of megabytes costs one walk over its
    // characters, each measured once per font size.
    TPlacedText PlaceText(std::string_view bytes, pool::TCodePage codePage,
        const std::function<int(int width)>& leftEdge) const;
    // Paints the text cell with the brush, then the text in the font colour
    // (over its outline, at the font's opacity), top-left at (x, y); the cell
    // reaches as far as the outline does. Returns the part of the stage it
    // changed.
    QRect TextOut(int x, int y, const QString& text);

private:
    class TAdvances;

    void Reallocate(int width, int height);
    void RenderCoverage(int x, int y, const QString& text);
    void BlendOverBrush();
    const QImage& OpaqueText();
    QRgb BrushAt(int x, int y) const;
    // The advances of single characters in the current font.
    TAdvances& Advances() const;

    struct TTextCoverage {
        QString Text;
        int PixelSize = -1;
        QString Family;
        QPoint Origin;
        QSize StageSize;
        int OutlineWidth = 0;
        QRect Cell;     // clipped to the stage
        QImage Alpha;   // the glyphs' coverage over Cell
        QImage Outline; // the outline's coverage over Cell, glyphs included; null without one
        // The text and its outline fully opaque over the brush, and what it was made from.
        QImage Opaque;
        qint64 OpaqueBrush = 0;
        QRgb OpaqueFont = 0;
        QRgb OpaqueOutline = 0;
    };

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
    TTextCoverage coverage_;
    // By pixel size, for the font's family; the stage uses a few sizes in turn.
    mutable std::map<int, std::unique_ptr<TAdvances>> advances_;
    mutable QString advancesFamily_;
};

} // namespace platform
