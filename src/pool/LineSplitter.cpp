// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/LineSplitter.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace pool {

const char* FindLineBreak(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Loading a megabyte-sized data file is dominated by this scan; sixteen
    // bytes at a time keeps it close to a plain memchr.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                                          _mm_cmpeq_epi8(chunk, nul));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r' || *p == '\0')
            return p;
    }
    return end;
}

namespace {

// The CR and LF bytes of text[offset, offset + 64) as bits; none past the end.
inline void BreakMasks(std::string_view text, std::size_t offset, std::uint64_t& cr, std::uint64_t& lf)
{
    const char* p = text.data() + offset;
    const std::size_t available = text.size() - offset;
    cr = 0;
    lf = 0;
#if defined(__SSE2__)
    if (available >= 64) {
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i crs = _mm_set1_epi8('\r');
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            cr |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, crs)))) << (16 * i);
            lf |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lfs)))) << (16 * i);
        }
        return;
    }
#endif
    const std::size_t count = available < 64 ? available : 64;
    for (std::size_t i = 0; i < count; ++i) {
        cr |= static_cast<std::uint64_t>(p[i] == '\r') << i;
        lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    }
}

} // namespace

namespace {

template <void (*Masks)(std::string_view, std::size_t, std::uint64_t&, std::uint64_t&)>
inline void AppendLineStartsWith(std::string_view text, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
    const std::size_t n = text.size();
    if (n == 0)
        return;
    const auto markEmpty = [&](std::size_t line) {
        if (line / 64 >= emptyLines->size())
            emptyLines->resize(line / 64 + 1 + emptyLines->size() / 2);
        (*emptyLines)[line / 64] |= std::uint64_t{1} << (line % 64);
    };
    if (emptyLines != nullptr && (text[0] == '\r' || text[0] == '\n'))
        markEmpty(starts.size());
    starts.push_back(0);
    // A line starts after every CR or LF, except right after the CR of a
    // CR LF pair. Bit 63 of a block carries into bit 0 of the next. A line
    // that starts on a break byte is empty.
    std::uint64_t breakCarry = 0, crCarry = 0;
    for (std::size_t block = 0; block < n; block += 64) {
        std::uint64_t cr, lf;
        Masks(text, block, cr, lf);
        const std::uint64_t breaks = cr | lf;
        std::uint64_t lineStarts = ((breaks << 1) | breakCarry) & ~(((cr << 1) | crCarry) & lf);
        breakCarry = breaks >> 63;
        crCarry = cr >> 63;
        for (; lineStarts != 0; lineStarts &= lineStarts - 1) {
            const auto bit = static_cast<unsigned>(std::countr_zero(lineStarts));
            const std::size_t start = block + bit;
            if (start >= n)
                break;
            if (emptyLines != nullptr && ((breaks >> bit) & 1) != 0)
                markEmpty(starts.size());
            starts.push_back(start);
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Half the work per block where the processor has AVX2; chosen once at run time.
__attribute__((target("avx2"))) inline void BreakMasksAvx2(std::string_view text, std::size_t offset, std::uint64_t& cr, std::uint64_t& lf)
{
    if (text.size() - offset < 64) {
        BreakMasks(text, offset, cr, lf);
        return;
    }
    const char* p = text.data() + offset;
    const __m256i lfs = _mm256_set1_epi8('\n');
    const __m256i crs = _mm256_set1_epi8('\r');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto bits = [](int movemask) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(movemask)); };
    cr = bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, crs))) | bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, crs))) << 32;
    lf = bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lfs))) | bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lfs))) << 32;
}

__attribute__((target("avx2"))) void AppendLineStartsAvx2(std::string_view text, TLineStarts& starts,
                                                          std::vector<std::uint64_t>* emptyLines)
{
    AppendLineStartsWith<BreakMasksAvx2>(text, starts, emptyLines);
}
#endif

} // namespace

void AppendLineStarts(std::string_view text, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        AppendLineStartsAvx2(text, starts, emptyLines);
        return;
    }
#endif
    AppendLineStartsWith<BreakMasks>(text, starts, emptyLines);
}

std::string_view TextBeforeNul(std::string_view bytes)
{
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    if (nul == nullptr)
        return bytes;
    return bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    ForEachLine(bytes, [&](std::size_t offset, std::size_t length) { lines.emplace_back(bytes.substr(offset, length)); });
    return lines;
}

} // namespace pool
