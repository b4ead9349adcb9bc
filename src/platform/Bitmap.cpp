// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Bitmap.h"

#include "platform/CodePage.h"
#include "platform/Errors.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

// The advances of single characters in one font, each measured once: a long
// text is laid out by adding them up, character by character. Qt measures in
// 64ths of a pixel, so the sums are kept in those, exactly and fast.
class TBitmap::TAdvances {
public:
    using TFixed = std::int64_t; // 64ths of a pixel

    explicit TAdvances(const QFont& font) : font_(font), metrics_(font) {}

    // Inlined into the walks over millions of characters; the first
    // measurement of a character is the rare case.
    [[gnu::always_inline]] TFixed OfCodePoint(char32_t c)
    {
        if (c < 0x10000 && !bmp_.empty()) {
            const std::int32_t advance = bmp_[c];
            if (advance != Unknown)
                return advance;
        }
        return MeasureCodePoint(c);
    }

    // A CP932 character of one or two bytes.
    [[gnu::always_inline]] TFixed OfCp932(const unsigned char* character, std::size_t length)
    {
        const unsigned key = length == 2 ? (character[0] << 8 | character[1]) : character[0];
        if (!cp932_.empty()) {
            const std::int32_t advance = cp932_[key];
            if (advance != Unknown)
                return advance;
        }
        return MeasureCp932(key, character, length);
    }

    // The table a code page's characters are looked up in, ready for use; a
    // slot of Unknown there is measured with OfCodePoint or OfCp932.
    const std::int32_t* Table(pool::TCodePage codePage)
    {
        std::vector<std::int32_t>& table = codePage == pool::TCodePage::Cp932 ? cp932_ : bmp_;
        if (table.empty())
            table.assign(0x10000, Unknown);
        return table.data();
    }
    static constexpr std::int32_t Unknown = std::numeric_limits<std::int32_t>::min();

    const QFont& Font() const { return font_; }

    static qreal Pixels(TFixed fixed) { return static_cast<qreal>(fixed) / 64; }

private:
    static std::int32_t Fixed(qreal advance) { return static_cast<std::int32_t>(std::lround(advance * 64)); }

    [[gnu::noinline]] TFixed MeasureCodePoint(char32_t c)
    {
        if (c >= 0x10000) {
            auto found = astral_.constFind(c);
            if (found == astral_.constEnd())
                found = astral_.insert(c, Fixed(metrics_.horizontalAdvance(QString::fromUcs4(&c, 1))));
            return found.value();
        }
        if (bmp_.empty())
            bmp_.assign(0x10000, Unknown);
        bmp_[c] = Fixed(metrics_.horizontalAdvance(QString(QChar(static_cast<char16_t>(c)))));
        return bmp_[c];
    }

    [[gnu::noinline]] TFixed MeasureCp932(unsigned key, const unsigned char* character, std::size_t length)
    {
        if (cp932_.empty())
            cp932_.assign(0x10000, Unknown);
        const std::string_view bytes(reinterpret_cast<const char*>(character), length);
        cp932_[key] = Fixed(metrics_.horizontalAdvance(DecodeBytes(bytes, pool::TCodePage::Cp932)));
        return cp932_[key];
    }

    QFont font_;
    QFontMetricsF metrics_;
    // Flat tables, Unknown where not measured yet: looking up millions of
    // characters must cost next to nothing.
    std::vector<std::int32_t> bmp_;
    std::vector<std::int32_t> cp932_; // by the character's bytes
    QHash<char32_t, std::int32_t> astral_;
};

namespace {

using TFixed = std::int64_t;

// Past this many characters a text is measured character by character and
// only its visible part is laid out: a ten-megabyte field would otherwise
// freeze the window while Qt shapes all of it.
constexpr qsizetype LongText = 4096;

struct TSlice {
    qsizetype Start = 0;
    qsizetype Length = 0;
    qreal Offset = 0; // advance of the text before Start
};

// Calls onChar(start, length, advance) for each character of a text,
// surrogate pairs kept whole, until it returns false.
template <typename Advances, typename OnChar>
void ForEachChar(Advances& advances, const QString& text, OnChar&& onChar)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < n) ? 2 : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        if (!onChar(i, length, advances.OfCodePoint(c)))
            return;
        i += length;
    }
}

// The character of a field's bytes at p[i], and its advance. Bytes that are
// not UTF-8 count one by one, as the replacement character decoding gives.
template <typename Advances>
[[gnu::always_inline]] inline std::size_t NextChar(Advances& advances, const unsigned char* p, std::size_t i, std::size_t n,
    pool::TCodePage codePage, TFixed& advance)
{
    const unsigned char b = p[i];
    if (codePage == pool::TCodePage::Cp932) {
        const bool lead = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < n && p[i + 1] != 0;
        advance = advances.OfCp932(p + i, lead ? 2 : 1);
        return lead ? 2 : 1;
    }
    if (b < 0x80) {
        advance = advances.OfCodePoint(b);
        return 1;
    }
    const std::size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = want == 4 ? b & 0x07 : want == 3 ? b & 0x0F : b & 0x1F;
    bool whole = want > 1 && i + want <= n;
    for (std::size_t k = 1; whole && k < want; ++k) {
        whole = (p[i + k] & 0xC0) == 0x80;
        c = (c << 6) | (p[i + k] & 0x3F);
    }
    advance = advances.OfCodePoint(whole && c <= 0x10FFFF ? c : 0xFFFD);
    return whole ? want : 1;
}

template <typename Advances>
int LongTextWidth(Advances& advances, const QString& text)
{
    TFixed width = 0;
    ForEachChar(advances, text, [&](qsizetype, qsizetype, TFixed advance) {
        width += advance;
        return true;
    });
    return static_cast<int>(std::lround(Advances::Pixels(width)));
}

// The characters of a long text that can touch [left, right), in text coordinates.
template <typename Advances>
TSlice VisibleSlice(Advances& advances, const QString& text, qreal left, qreal right)
{
    TSlice slice;
    qreal x = 0;
    bool started = false;
    const qreal margin = QFontMetricsF(advances.Font()).height(); // room for overhanging glyphs
    ForEachChar(advances, text, [&](qsizetype start, qsizetype length, TFixed fixed) {
        const qreal advance = Advances::Pixels(fixed);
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

// Squared distances along one line to the nearest point whose value is 0,
// given squared distances `f` across it (Felzenszwalb and Huttenlocher's
// lower envelope of parabolas). `v` and `z` are scratch of n and n + 1.
void DistanceLine(const float* f, float* d, int n, int* v, float* z)
{
    constexpr float Far = 1e20f;
    const auto meet = [f](int q, int p) {
        return ((f[q] + static_cast<float>(q) * q) - (f[p] + static_cast<float>(p) * p)) / (2.0f * (q - p));
    };
    int k = 0;
    v[0] = 0;
    z[0] = -Far;
    z[1] = Far;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k])
            s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q))
            ++k;
        const float dq = static_cast<float>(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
}

// The glyphs widened by `width` pixels all round, as a coverage mask. It is
// worked out from the glyphs' own coverage, by each pixel's distance from
// the nearest one they cover at least half: full up to `width`, fading out
// over the next pixel. (A path of the glyphs stroked by Qt came out a little
// different after other sizes had been drawn, so a field drawn again did
// not match itself.)
QImage RenderOutline(const QImage& glyphs, int width)
{
    const int w = glyphs.width();
    const int h = glyphs.height();
    constexpr float Far = 1e20f;
    std::vector<float> squared(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* a = glyphs.constScanLine(y);
        for (int x = 0; x < w; ++x)
            squared[static_cast<std::size_t>(y) * w + x] = a[x] >= 128 ? 0.0f : Far;
    }
    const int longest = std::max(w, h);
    std::vector<float> f(longest), d(longest), z(longest + 1);
    std::vector<int> v(longest);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y)
            f[y] = squared[static_cast<std::size_t>(y) * w + x];
        DistanceLine(f.data(), d.data(), h, v.data(), z.data());
        for (int y = 0; y < h; ++y)
            squared[static_cast<std::size_t>(y) * w + x] = d[y];
    }
    QImage mask(glyphs.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        throw TResourceError();
    const float edge = static_cast<float>(width) + 1.0f;
    for (int y = 0; y < h; ++y) {
        DistanceLine(&squared[static_cast<std::size_t>(y) * w], d.data(), w, v.data(), z.data());
        const uchar* a = glyphs.constScanLine(y);
        uchar* out = mask.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const float cover = std::clamp(edge - std::sqrt(d[x]), 0.0f, 1.0f);
            out[x] = std::max(a[x], static_cast<uchar>(std::lround(cover * 255.0f)));
        }
    }
    return mask;
}

// Where a character starts in a long field, and the width before it.
struct TMark {
    std::size_t Byte = 0;
    TFixed X = 0;
};

// The width of p[i, end) in one code page, i left where it stopped: at end,
// or past it by the rest of a character. The table is looked up inline; only
// a character not measured yet, or a UTF-8 one of several bytes, goes the
// long way.
template <pool::TCodePage CodePage, typename Advances>
TFixed StretchWidth(Advances& advances, const unsigned char* p, std::size_t& i, std::size_t end, std::size_t n)
{
    const std::int32_t* const table = advances.Table(CodePage);
    TFixed sum = 0;
    while (i < end) {
        const unsigned char b = p[i];
        std::int32_t advance;
        if constexpr (CodePage == pool::TCodePage::Cp932) {
            const bool lead = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < n && p[i + 1] != 0;
            advance = table[lead ? (b << 8 | p[i + 1]) : b];
            if (advance == Advances::Unknown) [[unlikely]]
                advance = static_cast<std::int32_t>(advances.OfCp932(p + i, lead ? 2 : 1));
            i += lead ? 2 : 1;
        } else {
            if (b < 0x80) [[likely]] {
                advance = table[b];
                if (advance == Advances::Unknown) [[unlikely]]
                    advance = static_cast<std::int32_t>(advances.OfCodePoint(b));
                ++i;
            } else {
                TFixed wide;
                i += NextChar(advances, p, i, n, CodePage, wide);
                advance = static_cast<std::int32_t>(wide);
            }
        }
        sum += advance;
    }
    return sum;
}

// The whole width of a field's bytes, with a mark every so often.
template <typename Advances>
TFixed BytesWidth(Advances& advances, std::string_view bytes, pool::TCodePage codePage, std::vector<TMark>& marks)
{
    constexpr std::size_t MarkBytes = std::size_t{64} << 10;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    TFixed width = 0;
    marks.push_back(TMark{});
    for (std::size_t i = 0; i < n;) {
        const std::size_t stretch = std::min(n, i + MarkBytes);
        width += codePage == pool::TCodePage::Cp932 ? StretchWidth<pool::TCodePage::Cp932>(advances, p, i, stretch, n)
                                                    : StretchWidth<pool::TCodePage::Utf8>(advances, p, i, stretch, n);
        marks.push_back(TMark{i, width});
    }
    return width;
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

TBitmap::TBitmap(TBitmap&&) noexcept = default;
TBitmap& TBitmap::operator=(TBitmap&&) noexcept = default;
TBitmap::~TBitmap() = default;

TBitmap::TAdvances& TBitmap::Advances() const
{
    if (advancesFamily_ != font_.family() || advances_.size() > 8) {
        advances_.clear();
        advancesFamily_ = font_.family();
    }
    std::unique_ptr<TAdvances>& advances = advances_[font_.pixelSize()];
    if (!advances)
        advances = std::make_unique<TAdvances>(font_);
    return *advances;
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
        blank_ = image_.isNull() && brushPicture_.isNull();
        blankColor_ = BrushColor;
        if (!brushPicture_.isNull()) {
            const QRect area = brushPicture_.rect().intersected(larger.rect());
            const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::memcpy(larger.scanLine(y), brushPicture_.constScanLine(y), bytes);
        }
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

void TBitmap::SetBrushPicture(const QImage& picture)
{
    brushPicture_ = picture.isNull() || picture.format() == QImage::Format_RGB32
        ? picture
        : picture.convertToFormat(QImage::Format_RGB32);
}

QRgb TBitmap::BrushAt(int x, int y) const
{
    if (brushPicture_.valid(x, y))
        return reinterpret_cast<const QRgb*>(brushPicture_.constScanLine(y))[x];
    return BrushColor;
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
            if (y >= covered.top() && y <= covered.bottom())
                std::memcpy(row + covered.left(), brushPicture_.constScanLine(y) + covered.left() * 4,
                    static_cast<std::size_t>(covered.width()) * 4);
        }
        return;
    }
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
    if (text.size() > LongText)
        return LongTextWidth(Advances(), text);
    return QFontMetrics(font_).horizontalAdvance(text);
}

TPlacedText TBitmap::PlaceText(std::string_view bytes, pool::TCodePage codePage,
    const std::function<int(int width)>& leftEdge) const
{
    // Decoding gives at most one UTF-16 unit per byte, and takes no more than
    // three bytes for one, so past this many bytes the text is long.
    if (bytes.size() <= static_cast<std::size_t>(3 * LongText)) {
        QString shown = DecodeBytes(bytes, codePage);
        if (shown.size() <= LongText)
            return TPlacedText{leftEdge(TextWidth(shown)), bytes, std::move(shown)};
    }
    TAdvances& advances = Advances();
    std::vector<TMark> marks;
    const TFixed width = BytesWidth(advances, bytes, codePage, marks);
    const int x = leftEdge(static_cast<int>(std::lround(TAdvances::Pixels(width))));

    // The characters that can touch the stage, with room for overhanging
    // glyphs, and no more than a short text holds. The walk starts at the
    // last mark before them.
    const qreal margin = QFontMetricsF(font_).height();
    const auto left = static_cast<TFixed>(std::floor((-x - margin) * 64));
    const auto right = static_cast<TFixed>(std::ceil((width_ - x + margin) * 64));
    const auto after = std::partition_point(marks.begin(), marks.end(), [&](const TMark& m) { return m.X <= left; });
    const TMark from = after == marks.begin() ? TMark{} : *std::prev(after);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t start = bytes.size(), end = bytes.size();
    TFixed at = from.X, offset = 0;
    qsizetype characters = 0;
    for (std::size_t i = from.Byte; i < bytes.size();) {
        TFixed advance;
        const std::size_t length = NextChar(advances, p, i, bytes.size(), codePage, advance);
        if (start == bytes.size() && at + advance >= left) {
            start = i;
            offset = at;
        }
        if (start != bytes.size()) {
            if (at > right || characters == LongText) {
                end = i;
                break;
            }
            ++characters;
        }
        at += advance;
        i += length;
    }
    const int shownX = x + static_cast<int>(std::lround(TAdvances::Pixels(offset)));
    const std::string_view part = bytes.substr(start, end - start);
    return TPlacedText{shownX, part, DecodeBytes(part, codePage)};
}

QRect TBitmap::TextOut(int x, int y, const QString& text)
{
    RenderCoverage(x, y, text);
    const QRect cell = coverage_.Cell;
    if (cell.isEmpty())
        return cell;
    blank_ = false;
    if (!brushPicture_.isNull() || !coverage_.Outline.isNull() || fontOpacity_ != 255) {
        BlendOverBrush();
        return cell;
    }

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

namespace {

// `front` laid over `back` at `a` of 255. Red and blue go together in one
// word, green in another, and a weight out of 256 makes the division a
// shift, within a level of the exact mix.
inline QRgb Over(QRgb back, QRgb front, unsigned a)
{
    const unsigned weight = a + (a >> 7);
    const unsigned keep = 256 - weight;
    const unsigned redBlue = ((front & 0xFF00FFu) * weight + (back & 0xFF00FFu) * keep) >> 8;
    const unsigned green = ((front & 0x00FF00u) * weight + (back & 0x00FF00u) * keep) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

} // namespace

// The cell as it ends: the brush covered by the outline in its colour, then
// by the glyphs in the font colour. Made once for a text, place and brush;
// each fade step only mixes it with the brush.
const QImage& TBitmap::OpaqueText()
{
    TTextCoverage& c = coverage_;
    const qint64 brush = brushPicture_.isNull() ? static_cast<qint64>(BrushColor) : brushPicture_.cacheKey();
    if (!c.Opaque.isNull() && c.OpaqueBrush == brush && c.OpaqueFont == fontColor_ && c.OpaqueOutline == outlineColor_)
        return c.Opaque;
    c.Opaque = QImage(c.Cell.size(), QImage::Format_RGB32);
    if (c.Opaque.isNull())
        throw TResourceError();
    c.OpaqueBrush = brush;
    c.OpaqueFont = fontColor_;
    c.OpaqueOutline = outlineColor_;
    for (int row = 0; row < c.Cell.height(); ++row) {
        const uchar* glyphs = c.Alpha.constScanLine(row);
        const uchar* reach = c.Outline.isNull() ? nullptr : c.Outline.constScanLine(row);
        auto* out = reinterpret_cast<QRgb*>(c.Opaque.scanLine(row));
        for (int col = 0; col < c.Cell.width(); ++col) {
            QRgb pixel = BrushAt(c.Cell.left() + col, c.Cell.top() + row);
            if (reach != nullptr)
                pixel = Over(pixel, outlineColor_, reach[col]);
            out[col] = Over(pixel, fontColor_, glyphs[col]);
        }
    }
    return c.Opaque;
}

// Each fade step mixes the finished cell into the brush by the font's
// opacity; where the text does not reach the two are the same and the
// brush is copied.
void TBitmap::BlendOverBrush()
{
    const QRect cell = coverage_.Cell;
    const QImage& opaque = OpaqueText();
    const unsigned opacity = static_cast<unsigned>(fontOpacity_);
    const bool pictured = brushPicture_.rect().contains(cell);
    for (int row = 0; row < cell.height(); ++row) {
        const int y = cell.top() + row;
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(y)) + cell.left();
        const auto* top = reinterpret_cast<const QRgb*>(opaque.constScanLine(row));
        if (opacity == 255) {
            std::memcpy(out, top, static_cast<std::size_t>(cell.width()) * 4);
            continue;
        }
        if (pictured) {
            const QRgb* back = reinterpret_cast<const QRgb*>(brushPicture_.constScanLine(y)) + cell.left();
            for (int col = 0; col < cell.width(); ++col)
                out[col] = top[col] == back[col] ? back[col] : Over(back[col], top[col], opacity);
        } else {
            for (int col = 0; col < cell.width(); ++col) {
                const QRgb back = BrushAt(cell.left() + col, y);
                out[col] = top[col] == back ? back : Over(back, top[col], opacity);
            }
        }
    }
}

void TBitmap::RenderCoverage(int x, int y, const QString& text)
{
    TTextCoverage& c = coverage_;
    const bool same = c.PixelSize == font_.pixelSize() && c.Family == font_.family() && c.Origin == QPoint(x, y)
        && c.StageSize == image_.size() && c.OutlineWidth == outlineWidth_
        && (c.Text.constData() == text.constData() || c.Text == text);
    if (same)
        return;

    c = TTextCoverage{text, font_.pixelSize(), font_.family(), QPoint(x, y), image_.size(), outlineWidth_, QRect(),
        QImage(), QImage(), QImage(), 0, 0, 0};
    const QFontMetrics metrics(font_);
    const int ring = outlineWidth_;
    c.Cell = QRect(x - ring, y - ring, TextWidth(text) + 2 * ring, metrics.height() + 2 * ring).intersected(image_.rect());
    if (c.Cell.isEmpty())
        return;

    QImage glyphs(c.Cell.size(), QImage::Format_ARGB32_Premultiplied);
    if (glyphs.isNull())
        throw TResourceError();
    glyphs.fill(Qt::transparent);
    const qreal left = x - c.Cell.left();
    const qreal baseline = y - c.Cell.top() + metrics.ascent();
    QPointF origin(left, baseline);
    QString shown = text;
    if (text.size() > LongText) {
        const TSlice slice = VisibleSlice(Advances(), text, c.Cell.left() - x, c.Cell.right() + 1 - x);
        origin.rx() += slice.Offset;
        shown = text.mid(slice.Start, slice.Length);
    }
    {
        QPainter painter(&glyphs);
        painter.setFont(font_);
        painter.setPen(Qt::black);
        painter.drawText(origin, shown);
    }
    c.Alpha = glyphs.convertToFormat(QImage::Format_Alpha8);
    if (ring > 0)
        c.Outline = RenderOutline(c.Alpha, ring);
}

} // namespace platform
