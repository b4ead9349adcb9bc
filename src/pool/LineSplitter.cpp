#include "pool/LineSplitter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

std::uint64_t LineBreakMask(std::string_view text, std::size_t offset)
{
    const char* p = text.data() + offset;
    const std::size_t available = text.size() - offset;
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    if (available >= 64) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            const int bits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
            mask |= static_cast<std::uint64_t>(static_cast<unsigned>(bits)) << (16 * i);
        }
        return mask;
    }
#endif
    const std::size_t count = available < 64 ? available : 64;
    for (std::size_t i = 0; i < count; ++i) {
        if (p[i] == '\n' || p[i] == '\r')
            mask |= std::uint64_t{1} << i;
    }
    return mask;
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
