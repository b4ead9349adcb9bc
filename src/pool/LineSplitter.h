#pragma once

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

// The same for text already cut at its first 0x00 byte.
template <typename OnLine>
void ForEachLineOfText(std::string_view text, OnLine&& onLine)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        const char* cut = FindLineBreak(p, end);
        onLine(static_cast<std::size_t>(p - begin), static_cast<std::size_t>(cut - p));
        p = cut;
        if (p < end && *p == '\r')
            ++p;
        if (p < end && *p == '\n')
            ++p;
    }
}

std::vector<std::string> SplitLines(std::string_view bytes);

} // namespace pool
