// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Bitmap.h"

#include "platform/Compositing.h"
#include "platform/Errors.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

// Keeps an RGB32 picture in image_ and paints fills, lines and text into it with the pen, brush
// and font set at the time. SetSize has to come first: until then there is no picture, and fills
// and lines return without painting. TextOut gets glyph coverage from Coverage, which keeps recent
// texts in cells_, and either paints it directly in two colours or lays OpaqueText's finished cell
// over the brush. Code that paints must keep blank_ true to the picture, because FillRect skips a
// full fill on its word.
TBitmap::TBitmap(double dpi)
    : dpi_(dpi)
{
}

TBitmap::TBitmap(TBitmap&&) noexcept = default;
TBitmap& TBitmap::operator=(TBitmap&&) noexcept = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width != width_ || height != height_)
        Reallocate(width, height);
}

void TBitmap::Reallocate(int width, int height)
{
    if (width == 0 || height == 0) {
        image_ = QImage();
        blank_ = false;
    } else {
        QImage larger(width, height, QImage::Format_RGB32);
        // Tested before any member is assigned; that order is what lets the old picture and size
        // survive the throw.
        if (larger.isNull())
            throw TResourceError();
        larger.fill(BrushColor);
        // Read before image_ is replaced below: only a picture made from nothing, with no brush
        // picture, is sure to be one colour.
        blank_ = image_.isNull() && brushPicture_.isNull();
        blankColor_ = BrushColor;
        if (!brushPicture_.isNull()) {
            const QRect area = brushPicture_.rect().intersected(larger.rect());
            const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::memcpy(larger.scanLine(y), brushPicture_.constScanLine(y), bytes);
        }
        if (!image_.isNull()) {
            // Copied after the brush picture so the old pixels win. Going from 100x50 to 80x60
            // copies 80 pixels of each of 50 rows; the last 10 rows keep the brush.
            const int rows = std::min(height, image_.height());
            const std::size_t bytes = static_cast<std::size_t>(std::min(width, image_.width())) * 4;
            for (int y = 0; y < rows; ++y)
                std::memcpy(larger.scanLine(y), image_.constScanLine(y), bytes);
        }
        image_ = std::move(larger);
    }
    width_ = width;
    height_ = height;
}

void TBitmap::SetBrushPicture(const QImage& picture)
{
    // Rows are copied as raw 4-byte pixels elsewhere, so the format must match image_.
    brushPicture_ = picture.isNull() || picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
}

void TBitmap::FillRect(const QRect& rect)
{
    const QRect area = rect.intersected(image_.rect());
    if (area.isEmpty())
        return;
    if (!brushPicture_.isNull()) {
        blank_ = false;
        const QRect covered = area.intersected(brushPicture_.rect());
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
            std::fill(row + area.left(), row + area.left() + area.width(), BrushColor);
            // With a 100-row picture and a fill of rows 90 to 109, rows 90 to 99 get the picture
            // and the rest stay in the colour. When the two do not meet, covered is empty and no
            // row passes.
            if (y >= covered.top() && y <= covered.bottom())
                std::memcpy(row + covered.left(), brushPicture_.constScanLine(y) + covered.left() * 4,
                    static_cast<std::size_t>(covered.width()) * 4);
        }
        return;
    }
    if (area == image_.rect()) {
        // The colour is compared too, since BrushColor can change after blank_ was set.
        if (!(blank_ && blankColor_ == BrushColor))
            image_.fill(BrushColor);
        blank_ = true;
        blankColor_ = BrushColor;
        return;
    }
    blank_ = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), BrushColor);
    }
}

void TBitmap::DrawLine(QPoint from, QPoint to)
{
    // Bresenham, so the pattern is exact and never antialiased.
    if (image_.isNull())
        return;
    blank_ = false;
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    // From (0,0) to (3,1), dx is 3, dy is -1 and the error starts at 2; the loop paints (0,0),
    // (1,0) and (2,1), then stops on the end point.
    int error = dx + dy;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const auto width = static_cast<unsigned>(width_), height = static_cast<unsigned>(height_);
    const QRgb pen = PenColor;
    while (x != to.x() || y != to.y()) {
        // A negative coordinate turns into a huge unsigned value, so one comparison per axis clips
        // both sides. The walk goes on outside the picture, which keeps the pattern of the visible
        // part.
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = pen;
        // Taken once, before error changes: both tests must see the same value for a diagonal step
        // to come out right.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void TBitmap::SetFont(const QFont& font)
{
    // Replaces the size as well, so a SetFontSize meant to last has to come after this.
    font_ = font;
}

void TBitmap::SetFontOutline(QRgb color, int width)
{
    outlineColor_ = color;
    outlineWidth_ = std::max(width, 0);
}

void TBitmap::SetFontSize(int points)
{
    font_.setPixelSize(std::max(1, FontPixelHeight(points, dpi_)));
}

int TBitmap::TextWidth(const QString& text) const
{
    return QFontMetrics(font_).horizontalAdvance(text);
}

QRect TBitmap::TextOut(int x, int y, const QString& text)
{
    const TGlyphCoverage& coverage = Coverage(x, y, text);
    const QRect cell = coverage.Cell;
    if (cell.isEmpty())
        return cell;
    blank_ = false;
    // Plain text at full opacity needs only a mix of two colours; the other cases go through the
    // finished cell.
    if (!brushPicture_.isNull() || !coverage.Outline.isNull() || fontOpacity_ != 255) {
        const TBrush brush{BrushColor, &brushPicture_};
        MixOverBrush(image_, cell, OpaqueText(brush), brush, static_cast<unsigned>(fontOpacity_));
        return cell;
    }
    PaintCoverage(image_, cell, coverage.Glyphs, BrushColor, fontColor_);
    return cell;
}

// The coverage is made once for a text, font, place and stage size; each fade
// step only composites it again, of a few texts faded in turn too.
const TGlyphCoverage& TBitmap::Coverage(int x, int y, const QString& text)
{
    const int pixelSize = font_.pixelSize();
    const QString family = font_.family();
    const QPoint origin(x, y);
    const auto same = [&](const TTextCell& c) {
        // Colours and opacity are left out because coverage does not depend on them. Strings
        // sharing their data match by pointer, without comparing characters.
        return c.PixelSize == pixelSize && c.Origin == origin && c.OutlineWidth == outlineWidth_
            && c.StageSize == image_.size() && c.Family == family && (c.Text.constData() == text.constData() || c.Text == text);
    };
    const auto found = std::find_if(cells_.begin(), cells_.end(), same);
    if (found != cells_.end()) {
        // Moves the hit to the front and keeps the order of the others: using C in A, B, C gives
        // C, A, B. OpaqueText counts on finding the current text there.
        std::rotate(cells_.begin(), found, found + 1);
        return cells_.front().Coverage;
    }
    cells_.insert(cells_.begin(), TTextCell{text, pixelSize, family, origin, image_.size(), outlineWidth_,
        RenderGlyphs(font_, text, origin, outlineWidth_, image_.rect()), QImage(), 0, 0, 0});
    // The oldest go first once the cells hold too much.
    std::size_t bytes = 0;
    std::size_t keep = 0;
    // Counts from the newest and stops at the first cell that breaks the budget: with cells of 20,
    // 10 and 5 MB the sum reaches 35, over 32, so two stay. Only a newly made cell brings on this
    // trim.
    for (; keep < cells_.size() && keep < MostCells; ++keep) {
        const TTextCell& c = cells_[keep];
        bytes += static_cast<std::size_t>(c.Coverage.Glyphs.sizeInBytes() + c.Coverage.Outline.sizeInBytes() + c.Opaque.sizeInBytes());
        if (keep > 0 && bytes > CellBytes)
            break;
    }
    cells_.resize(std::max<std::size_t>(keep, 1));
    return cells_.front().Coverage;
}

void TBitmap::PrepareText(int x, int y, const QString& text)
{
    Coverage(x, y, text);
}

// The finished cell over the brush, made again only when the brush or a
// colour changes.
const QImage& TBitmap::OpaqueText(const TBrush& brush)
{
    // Valid only straight after Coverage, which leaves the text being drawn at the front.
    TTextCell& c = cells_.front();
    // Opacity is not part of the test, so a fade reuses the cell and only repeats the final mix.
    if (!c.Opaque.isNull() && c.OpaqueBrush == brush.Key() && c.OpaqueFont == fontColor_ && c.OpaqueOutline == outlineColor_)
        return c.Opaque;
    c.Opaque = QImage(); // the old one's memory back first
    c.Opaque = OpaqueCell(c.Coverage, brush, outlineColor_, fontColor_);
    // Noted only once the cell is made: if OpaqueCell throws, Opaque stays null and the next call
    // tries again.
    c.OpaqueBrush = brush.Key();
    c.OpaqueFont = fontColor_;
    c.OpaqueOutline = outlineColor_;
    return c.Opaque;
}

} // namespace platform
