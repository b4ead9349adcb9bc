// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/LineSplitter.h"

#include "pool/Simd.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace pool {

// Finds where the lines of a text start and keeps the offsets in a compact table. TLineScan's Feed
// and Finish both go through Scan, which picks the widest vector code the processor offers and
// runs ScanBlocks over 64-byte blocks; each block becomes bit masks of its breaks, and their bits
// become entries in TLineStarts. The carry and the scanned position link one call to the next, so
// pieces must come in order, with Finish last. SplitLines reads the finished table through
// ForEachLine, which finds each line's end with FindLineBreak. Growth at least doubles the table,
// so copying stays cheap per line.
void TLineStarts::Grow(std::size_t lines)
{
    Reallocate(std::max(lines, capacity_ * 2));
}

void TLineStarts::Trim()
{
    // The fixed 1024 spares small tables a pointless copy. With 10000 lines, a capacity up to
    // 10000 + 2500 + 1024 = 13524 is left alone.
    if (capacity_ > size_ + size_ / 4 + 1024)
        Reallocate(size_);
}

void TLineStarts::Reallocate(std::size_t lines)
{
    // The new block is made before the old one is let go: the copy reads from the old, and if the
    // allocation throws, the table is unchanged.
    TByteBlock larger(lines * sizeof(std::uint32_t));
    if (size_ > 0)
        std::memcpy(larger.Get(), block_.Get(), size_ * sizeof(std::uint32_t));
    block_ = std::move(larger);
    // Taken from the block, since a mapping may be larger than asked: 300000 entries need 1200000
    // bytes, which map as 1200128 and hold 300032 entries.
    capacity_ = block_.Capacity() / sizeof(std::uint32_t);
}

const char* FindLineBreak(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Loading a megabyte-sized data file is dominated by this scan; sixteen
    // bytes at a time keeps it close to a plain memchr.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i nul = _mm_setzero_si128();
    // A load happens only with sixteen bytes left, so it never reads past end; the byte loop below
    // takes the remainder.
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
                                          _mm_cmpeq_epi8(chunk, nul));
        const int mask = _mm_movemask_epi8(hits);
        // Bit k of the mask stands for p[k], so the lowest set bit is the first break: a mask of
        // 0x0030 gives p + 4.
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
            // Each movemask covers sixteen bytes; the shift puts the bits of quarter i at 16 * i,
            // so bit k of the result stands for byte k of the block.
            cr |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, crs)))) << (16 * i);
            lf |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lfs)))) << (16 * i);
        }
        return;
    }
#endif
    // A short last block leaves the bits past the text at zero, so no break is seen there.
    const std::size_t count = available < 64 ? available : 64;
    for (std::size_t i = 0; i < count; ++i) {
        cr |= static_cast<std::uint64_t>(p[i] == '\r') << i;
        lf |= static_cast<std::uint64_t>(p[i] == '\n') << i;
    }
}

void MarkEmpty(std::vector<std::uint64_t>& emptyLines, std::size_t line)
{
    if (line / 64 >= emptyLines.size())
        emptyLines.resize(line / 64 + 1 + emptyLines.size() / 2);
    emptyLines[line / 64] |= std::uint64_t{1} << (line % 64);
}

// Line starts in the blocks from `block` to `end`, which is a multiple of 64
// past it or the end of the text. A line starts after every CR or LF, except
// right after the CR of a CR LF pair. Bit 63 of a block carries into bit 0 of
// the next. A line that starts on a break byte is empty.
template <void (*Masks)(std::string_view, std::size_t, std::uint64_t&, std::uint64_t&)>
inline void ScanBlocks(std::string_view text, std::size_t block, std::size_t end, TLineScan::TCarry& carry,
    TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
    const std::size_t n = text.size();
    for (; block < end; block += 64) {
        std::uint64_t cr, lf;
        Masks(text, block, cr, lf);
        const std::uint64_t breaks = cr | lf;
        // For a, CR, LF, b the masks are cr = 0010 and lf = 0100. The breaks shifted up give 1100,
        // the LF right after the CR removes 0100, and 1000 is left: one line start, at b.
        std::uint64_t lineStarts = ((breaks << 1) | carry.Break) & ~(((cr << 1) | carry.Cr) & lf);
        // Taken from the breaks rather than from lineStarts, which lacks the bit for a line
        // starting in the next block.
        carry.Break = breaks >> 63;
        carry.Cr = cr >> 63;
        // Also keeps the shift below 64, where it would be undefined. A full last block needs no
        // cut: a break in its last byte reaches only the carry.
        if (n - block < 64)
            lineStarts &= (std::uint64_t{1} << (n - block)) - 1; // none at or past the end
        if (lineStarts == 0)
            continue;
        // A block never straddles a 4 GB boundary, so its starts share their high part.
        std::uint32_t* out = starts.Extend(64, block >> 32);
        const std::uint64_t empty = lineStarts & breaks;
        if (emptyLines != nullptr && empty != 0) {
            for (std::uint64_t rest = empty; rest != 0; rest &= rest - 1) {
                // Sets the bits below the lowest one in rest, so the popcount is the number of
                // lines starting earlier in this block. With line starts 10110 and an empty line
                // at bit 4, two lie below, and the line is Size() + 2. This relies on Size() not
                // yet counting the block, so it must run before Added.
                const std::uint64_t below = (rest & (~rest + 1)) - 1;
                MarkEmpty(*emptyLines, starts.Size() + static_cast<std::size_t>(std::popcount(lineStarts & below)));
            }
        }
        std::size_t count = 0;
        // Clears the lowest bit each time round, so offsets come out in ascending order. It uses
        // up lineStarts, which the empty-line pass above still needs.
        for (; lineStarts != 0; lineStarts &= lineStarts - 1)
            out[count++] = static_cast<std::uint32_t>(block + static_cast<unsigned>(std::countr_zero(lineStarts)));
        starts.Added(count);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Half the work per block where the processor has AVX2; chosen once at run time.
__attribute__((target("avx2"))) inline void BreakMasksAvx2(std::string_view text, std::size_t offset, std::uint64_t& cr, std::uint64_t& lf)
{
    // The two loads below read a full 64 bytes, so a shorter last block goes to the version that
    // checks the length.
    if (text.size() - offset < 64) {
        BreakMasks(text, offset, cr, lf);
        return;
    }
    const char* p = text.data() + offset;
    const __m256i lfs = _mm256_set1_epi8('\n');
    const __m256i crs = _mm256_set1_epi8('\r');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    // The sign bit of the int is byte 31's flag. Going through 32 unsigned bits stops it from
    // spreading into the upper half, which belongs to the other load.
    const auto bits = [](int movemask) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(movemask)); };
    cr = bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, crs))) | bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, crs))) << 32;
    lf = bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lfs))) | bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lfs))) << 32;
}

__attribute__((target("avx2"))) void ScanBlocksAvx2(std::string_view text, std::size_t block, std::size_t end,
    TLineScan::TCarry& carry, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
    ScanBlocks<BreakMasksAvx2>(text, block, end, carry, starts, emptyLines);
}

// A block's masks in two compares where the processor has AVX-512.
__attribute__((target("avx512bw"))) inline void BreakMasksAvx512(std::string_view text, std::size_t offset,
    std::uint64_t& cr, std::uint64_t& lf)
{
    // As with AVX2, the full-width load would run past the end of a short last block.
    if (text.size() - offset < 64) {
        BreakMasks(text, offset, cr, lf);
        return;
    }
    const __m512i block = _mm512_loadu_si512(text.data() + offset);
    cr = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\r'));
    lf = _mm512_cmpeq_epi8_mask(block, _mm512_set1_epi8('\n'));
}

__attribute__((target("avx512bw"))) void ScanBlocksAvx512(std::string_view text, std::size_t block, std::size_t end,
    TLineScan::TCarry& carry, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
    ScanBlocks<BreakMasksAvx512>(text, block, end, carry, starts, emptyLines);
}
#endif

} // namespace

void TLineScan::Scan(std::string_view text, std::size_t end)
{
    // No break precedes the first line, so ScanBlocks cannot find it and it is added here, once,
    // with the first bytes scanned. An empty text gets no line at all.
    if (scanned_ == 0 && end > 0) {
        // Marked before Add, while Size() is still this line's own index.
        if (emptyLines_ != nullptr && (text[0] == '\r' || text[0] == '\n'))
            MarkEmpty(*emptyLines_, starts_.Size());
        starts_.Add(0);
    }
#if defined(__x86_64__) && defined(__GNUC__)
    switch (BestSimd()) {
    case TSimd::Avx512:
        ScanBlocksAvx512(text, scanned_, end, carry_, starts_, emptyLines_);
        scanned_ = end;
        return;
    case TSimd::Avx2:
        ScanBlocksAvx2(text, scanned_, end, carry_, starts_, emptyLines_);
        scanned_ = end;
        return;
    case TSimd::None:
        break;
    }
#endif
    ScanBlocks<BreakMasks>(text, scanned_, end, carry_, starts_, emptyLines_);
    scanned_ = end;
}

void TLineScan::Feed(std::string_view text)
{
    // Rounds down to whole blocks: with 128 scanned and 300 arrived, 172 / 64 = 2 blocks move the
    // end to 256, and 44 bytes wait. This keeps scanned_ a multiple of 64, which the 4 GB
    // reasoning in ScanBlocks depends on.
    Scan(text, scanned_ + (text.size() - scanned_) / 64 * 64);
}

void TLineScan::Finish(std::string_view text)
{
    // May stop in the middle of a block, so no more text can be fed to this scan afterwards.
    Scan(text, text.size());
}

void AppendLineStarts(std::string_view text, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
{
    TLineScan scan(starts, emptyLines);
    scan.Finish(text);
}

std::string_view TextBeforeNul(std::string_view bytes)
{
    const void* nul = std::memchr(bytes.data(), 0, bytes.size());
    if (nul == nullptr)
        return bytes;
    // A view into the same bytes, so offsets in it hold for the original too.
    return bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    // Each line is copied into its own string, so the result does not depend on bytes staying
    // alive.
    ForEachLine(bytes, [&](std::size_t offset, std::size_t length) { lines.emplace_back(bytes.substr(offset, length)); });
    return lines;
}

} // namespace pool
