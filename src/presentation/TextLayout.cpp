// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/TextLayout.h"

#include "platform/CodePage.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace presentation {

// The advances of single characters in one font, each measured once: a long
// text is laid out by adding them up, character by character. Qt measures in
// 64ths of a pixel, so the sums are kept in those, exactly and fast.
class TCharAdvances {
public:
    using TFixed = std::int64_t; // 64ths of a pixel

    explicit TCharAdvances(const QFont& font) : metrics_(font) {}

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

    static qreal Pixels(TFixed fixed) { return static_cast<qreal>(fixed) / 64; }
    static int RoundedPixels(TFixed fixed) { return static_cast<int>(std::lround(Pixels(fixed))); }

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
        cp932_[key] = Fixed(metrics_.horizontalAdvance(platform::DecodeBytes(bytes, pool::TCodePage::Cp932)));
        return cp932_[key];
    }

    QFontMetricsF metrics_;
    // Flat tables, Unknown where not measured yet: looking up millions of
    // characters must cost next to nothing.
    std::vector<std::int32_t> bmp_;
    std::vector<std::int32_t> cp932_; // by the character's bytes
    QHash<char32_t, std::int32_t> astral_;
};

namespace {

using TFixed = TCharAdvances::TFixed;

// Past this many characters a text is measured character by character and
// only its visible part is laid out: a ten-megabyte field would otherwise
// freeze the window while Qt shapes all of it.
constexpr qsizetype LongText = 4096;

// A field's bytes decoded, when they make a short text. Decoding gives at
// most one UTF-16 unit per byte, and takes no more than three bytes for one,
// so past three times as many bytes the text is long.
std::optional<QString> ShortText(std::string_view bytes, pool::TCodePage codePage)
{
    if (bytes.size() > static_cast<std::size_t>(3 * LongText))
        return std::nullopt;
    QString text = platform::DecodeBytes(bytes, codePage);
    if (text.size() > LongText)
        return std::nullopt;
    return text;
}

// The advance of a text, character by character, surrogate pairs kept whole.
TFixed LongTextWidth(TCharAdvances& advances, const QString& text)
{
    TFixed width = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < n) ? 2 : 1;
        const char32_t c = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        width += advances.OfCodePoint(c);
        i += length;
    }
    return width;
}

// The character of a field's bytes at bytes[i], and its advance. Bytes that
// are not UTF-8 count one by one, as the replacement character decoding gives.
[[gnu::always_inline]] inline std::size_t NextChar(TCharAdvances& advances, std::string_view bytes, std::size_t i,
    pool::TCodePage codePage, TFixed& advance)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    const unsigned char b = p[i];
    if (codePage == pool::TCodePage::Cp932) {
        const std::size_t length = pool::CharLength(bytes, i, codePage);
        advance = advances.OfCp932(p + i, length);
        return length;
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

// Where a character starts in a long field, and the width before it.
struct TMark {
    std::size_t Byte = 0;
    TFixed X = 0;
};

// The width of bytes[i, end) in one code page, i left where it stopped: at
// end, or past it by the rest of a character. The table is looked up inline;
// only a character not measured yet, or a UTF-8 one of several bytes, goes
// the long way.
template <pool::TCodePage CodePage>
TFixed StretchWidth(TCharAdvances& advances, std::string_view bytes, std::size_t& i, std::size_t end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::int32_t* const table = advances.Table(CodePage);
    TFixed sum = 0;
    while (i < end) {
        const unsigned char b = p[i];
        std::int32_t advance;
        if constexpr (CodePage == pool::TCodePage::Cp932) {
            const std::size_t length = pool::CharLength(bytes, i, CodePage);
            advance = table[length == 2 ? (b << 8 | p[i + 1]) : b];
            if (advance == TCharAdvances::Unknown) [[unlikely]]
                advance = static_cast<std::int32_t>(advances.OfCp932(p + i, length));
            i += length;
        } else {
            if (b < 0x80) [[likely]] {
                advance = table[b];
                if (advance == TCharAdvances::Unknown) [[unlikely]]
                    advance = static_cast<std::int32_t>(advances.OfCodePoint(b));
                ++i;
            } else {
                TFixed wide;
                i += NextChar(advances, bytes, i, CodePage, wide);
                advance = static_cast<std::int32_t>(wide);
            }
        }
        sum += advance;
    }
    return sum;
}

// The whole width of a field's bytes, with a mark every so often where asked.
TFixed BytesWidth(TCharAdvances& advances, std::string_view bytes, pool::TCodePage codePage, std::vector<TMark>* marks)
{
    constexpr std::size_t MarkBytes = std::size_t{64} << 10;
    const std::size_t n = bytes.size();
    TFixed width = 0;
    if (marks != nullptr)
        marks->push_back(TMark{});
    for (std::size_t i = 0; i < n;) {
        const std::size_t stretch = std::min(n, i + MarkBytes);
        width += codePage == pool::TCodePage::Cp932 ? StretchWidth<pool::TCodePage::Cp932>(advances, bytes, i, stretch)
                                                    : StretchWidth<pool::TCodePage::Utf8>(advances, bytes, i, stretch);
        if (marks != nullptr)
            marks->push_back(TMark{i, width});
    }
    return width;
}

} // namespace

TTextLayout::TTextLayout() = default;
TTextLayout::TTextLayout(TTextLayout&&) noexcept = default;
TTextLayout& TTextLayout::operator=(TTextLayout&&) noexcept = default;
TTextLayout::~TTextLayout() = default;

TCharAdvances& TTextLayout::Advances(const QFont& font)
{
    if (family_ != font.family() || advances_.size() > 8) {
        advances_.clear();
        family_ = font.family();
    }
    std::unique_ptr<TCharAdvances>& advances = advances_[font.pixelSize()];
    if (!advances)
        advances = std::make_unique<TCharAdvances>(font);
    return *advances;
}

int TTextLayout::Width(const QFont& font, const QString& text)
{
    if (text.size() > LongText)
        return TCharAdvances::RoundedPixels(LongTextWidth(Advances(font), text));
    return QFontMetrics(font).horizontalAdvance(text);
}

int TTextLayout::Width(const QFont& font, std::string_view bytes, pool::TCodePage codePage)
{
    if (const std::optional<QString> text = ShortText(bytes, codePage))
        return Width(font, *text);
    return TCharAdvances::RoundedPixels(BytesWidth(Advances(font), bytes, codePage, nullptr));
}

TPlacedText TTextLayout::PlaceText(const QFont& font, int stageWidth, std::string_view bytes, pool::TCodePage codePage,
    const std::function<int(int width)>& leftEdge)
{
    if (std::optional<QString> shown = ShortText(bytes, codePage))
        return TPlacedText{leftEdge(Width(font, *shown)), bytes, std::move(*shown)};
    TCharAdvances& advances = Advances(font);
    std::vector<TMark> marks;
    const TFixed width = BytesWidth(advances, bytes, codePage, &marks);
    const int x = leftEdge(TCharAdvances::RoundedPixels(width));

    // The characters that can touch the stage, with room for overhanging
    // glyphs, and no more than a short text holds. The walk starts at the
    // last mark before them.
    const qreal margin = QFontMetricsF(font).height();
    const auto left = static_cast<TFixed>(std::floor((-x - margin) * 64));
    const auto right = static_cast<TFixed>(std::ceil((stageWidth - x + margin) * 64));
    const auto after = std::partition_point(marks.begin(), marks.end(), [&](const TMark& m) { return m.X <= left; });
    const TMark from = after == marks.begin() ? TMark{} : *std::prev(after);
    std::size_t start = bytes.size(), end = bytes.size();
    TFixed at = from.X, offset = 0;
    qsizetype characters = 0;
    for (std::size_t i = from.Byte; i < bytes.size();) {
        TFixed advance;
        const std::size_t length = NextChar(advances, bytes, i, codePage, advance);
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
    const int shownX = x + TCharAdvances::RoundedPixels(offset);
    const std::string_view part = bytes.substr(start, end - start);
    return TPlacedText{shownX, part, platform::DecodeBytes(part, codePage)};
}

} // namespace presentation
