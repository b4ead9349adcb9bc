#pragma once

#include "pool/LargeAllocator.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// First 0x00, LF or CR at or after p, or end when there is none.
const char* FindLineBreak(const char* p, const char* end);

// The text up to its first 0x00 byte; nothing after it counts.
std::string_view TextBeforeNul(std::string_view bytes);

// Calls onLine(offset, length) for every line, in order. CR LF, a lone CR and
// a lone LF each end a line; one break at the very end adds no empty line.
template <typename OnLine>
void ForEachLineOfText(std::string_view text, OnLine&& onLine);

template <typename OnLine>
void ForEachLine(std::string_view bytes, OnLine&& onLine)
{
    ForEachLineOfText(TextBeforeNul(bytes), onLine);
}

// Positions of the CR and LF bytes in text[offset, offset + 64) as bits;
// fewer than 64 bytes are read near the end.
std::uint64_t LineBreakMask(std::string_view text, std::size_t offset);

// The same for text already cut at its first 0x00 byte. Breaks are found 64
// bytes at a time: a data file is mostly short lines, and looking for each
// line's end separately costs more than the scan itself.
template <typename OnLine>
void ForEachLineOfText(std::string_view text, OnLine&& onLine)
{
    const std::size_t n = text.size();
    std::size_t lineStart = 0;
    for (std::size_t block = 0; block < n; block += 64) {
        for (std::uint64_t mask = LineBreakMask(text, block); mask != 0; mask &= mask - 1) {
            const std::size_t cut = block + static_cast<std::size_t>(std::countr_zero(mask));
            if (cut < lineStart)
                continue; // the LF of a CR LF pair, already taken
            onLine(lineStart, cut - lineStart);
            lineStart = cut + 1;
            if (text[cut] == '\r' && lineStart < n && text[lineStart] == '\n')
                ++lineStart;
        }
    }
    if (lineStart < n)
        onLine(lineStart, n - lineStart);
}

std::vector<std::string> SplitLines(std::string_view bytes);

// Appends where each line of text (already cut at its first 0x00 byte)
// starts. One step per line, which is what loading a large file costs.
// Empty lines are also marked in emptyLines, one bit per line, when given.
using LineStarts = std::vector<std::uint64_t, LargeAllocator<std::uint64_t>>;
void AppendLineStarts(std::string_view text, LineStarts& starts, std::vector<std::uint64_t>* emptyLines = nullptr);

} // namespace pool
