// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Bitmap.h"

#include "platform/Errors.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Past this many characters a text is measured character by character and
// only its visible part is laid out: a ten-megabyte field would otherwise
// freeze the window while Qt shapes all of it.
constexpr qsizetype LongText = 4096;

struct TSlice {
    qsizetype Start = 0;
    qsizetype Length = 0;
    qreal Offset = 0; // advance of the text before Start
};

class TCharAdvances {
public:
    explicit TCharAdvances(const QFont& font) : metrics_(font) {}

    // Calls onChar(start, length, advance) for each character, surrogate
    // pairs kept whole.
    template <typename OnChar>
    void ForEach(const QString& text, OnChar&& onChar)
    {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < n) ? 2 : 1;
            const char32_t key = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
            auto found = cache_.constFind(key);
            if (found == cache_.constEnd())
                found = cache_.insert(key, metrics_.horizontalAdvance(text.mid(i, length)));
            if (!onChar(i, length, found.value()))
                return;
            i += length;
        }
    }

private:
    QFontMetricsF metrics_;
    QHash<char32_t, qreal> cache_;
};

int LongTextWidth(const QFont& font, const QString& text)
{
    qreal width = 0;
    TCharAdvances(font).ForEach(text, [&](qsizetype, qsizetype, qreal advance) {
        width += advance;
        return true;
    });
    return static_cast<int>(std::lround(width));
}

// The characters of a long text that can touch [left, right), in text coordinates.
TSlice VisibleSlice(const QFont& font, const QString& text, qreal left, qreal right)
{
    TSlice slice;
    qreal x = 0;
    bool started = false;
    const qreal margin = QFontMetricsF(font).height(); // room for overhanging glyphs
    TCharAdvances(font).ForEach(text, [&](qsizetype start, qsizetype length, qreal advance) {
        if (!started && x + advance >= left - margin) {
            started = true;
            slice.Start = start;
            slice.Offset = x;
        }
        if (started) {
            if (x > right + margin)
                return false;
            slice.Length = start + length - slice.Start;
        }
        x += advance;
        return true;
    });
    return slice;
}

} // namespace

int FontPixelHeight(int points, double dpi)
{
    if (points == 0)
        return DefaultFontPixelHeight;
    return static_cast<int>(std::lround(std::abs(points) * dpi / 72.0));
}

QFont WindowFont()
{
    static const QFont font = [] {
        const QString face = QStringLiteral("ＭＳ Ｐ明朝");
        if (!QFontDatabase::hasFamily(face))
            QFont::insertSubstitution(face, QStringLiteral("IPAPMincho"));
        QFont windowFont(face);
        windowFont.setPixelSize(DefaultFontPixelHeight);
        return windowFont;
    }();
    return font;
}

TBitmap::TBitmap(double dpi)
    : dpi_(dpi)
{
}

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
        if (larger.isNull())
            throw TResourceError();
        larger.fill(BrushColor);
        blank_ = image_.isNull();
        blankColor_ = BrushColor;
        if (!image_.isNull()) {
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

void TBitmap::FillRect(const QRect& rect)
{
    const QRect area = rect.intersected(image_.rect());
    if (area.isEmpty())
        return;
    if (area == image_.rect()) {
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
    int error = dx + dy;
    uchar* const bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    const auto width = static_cast<unsigned>(width_), height = static_cast<unsigned>(height_);
    const QRgb pen = PenColor;
    while (x != to.x() || y != to.y()) {
        if (static_cast<unsigned>(x) < width && static_cast<unsigned>(y) < height)
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = pen;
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
    font_ = font;
}

void TBitmap::SetFontSize(int points)
{
    font_.setPixelSize(std::max(1, FontPixelHeight(points, dpi_)));
}

int TBitmap::TextWidth(const QString& text) const
{
    if (text.size() > LongText)
        return LongTextWidth(font_, text);
    return QFontMetrics(font_).horizontalAdvance(text);
}

QRect TBitmap::TextOut(int x, int y, const QString& text)
{
    RenderCoverage(x, y, text);
    const QRect cell = coverage_.Cell;
    if (cell.isEmpty())
        return cell;
    blank_ = false;

    // Blend the brush colour toward the font colour by each pixel's coverage;
    // the cell is repainted whole, so a new colour replaces the old rendering.
    const QRgb back = BrushColor;
    std::uint8_t red[256], green[256], blue[256];
    for (int a = 0; a < 256; ++a) {
        const auto mix = [a](int from, int to) { return static_cast<std::uint8_t>(from + ((to - from) * a + (to >= from ? 127 : -127)) / 255); };
        red[a] = mix(qRed(back), qRed(fontColor_));
        green[a] = mix(qGreen(back), qGreen(fontColor_));
        blue[a] = mix(qBlue(back), qBlue(fontColor_));
    }
    for (int row = 0; row < cell.height(); ++row) {
        const uchar* alpha = coverage_.Alpha.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(cell.top() + row)) + cell.left();
        for (int col = 0; col < cell.width(); ++col) {
            const uchar a = alpha[col];
            out[col] = qRgb(red[a], green[a], blue[a]);
        }
    }
    return cell;
}

void TBitmap::RenderCoverage(int x, int y, const QString& text)
{
    TTextCoverage& c = coverage_;
    const bool same = c.PixelSize == font_.pixelSize() && c.Family == font_.family() && c.Origin == QPoint(x, y)
        && c.StageSize == image_.size() && (c.Text.constData() == text.constData() || c.Text == text);
    if (same)
        return;

    c = TTextCoverage{text, font_.pixelSize(), font_.family(), QPoint(x, y), image_.size(), QRect(), QImage()};
    const QFontMetrics metrics(font_);
    c.Cell = QRect(x, y, TextWidth(text), metrics.height()).intersected(image_.rect());
    if (c.Cell.isEmpty())
        return;

    QImage glyphs(c.Cell.size(), QImage::Format_ARGB32_Premultiplied);
    if (glyphs.isNull())
        throw TResourceError();
    glyphs.fill(Qt::transparent);
    {
        QPainter painter(&glyphs);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        const qreal left = x - c.Cell.left();
        const qreal baseline = y - c.Cell.top() + metrics.ascent();
        if (text.size() > LongText) {
            const TSlice slice = VisibleSlice(font_, text, c.Cell.left() - x, c.Cell.right() + 1 - x);
            painter.drawText(QPointF(left + slice.Offset, baseline), text.mid(slice.Start, slice.Length));
        } else {
            painter.drawText(QPointF(left, baseline), text);
        }
    }
    c.Alpha = glyphs.convertToFormat(QImage::Format_Alpha8);
}

} // namespace platform
