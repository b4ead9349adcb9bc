// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/LargeAllocator.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// First 0x00, LF or CR at or after p, or end when there is none.
const char* FindLineBreak(const char* p, const char* end);

// The text up to its first 0x00 byte; nothing after it counts.
std::string_view TextBeforeNul(std::string_view bytes);

// Appends where each line of text (already cut at its first 0x00 byte)
// starts. One step per line, which is what loading a large file costs.
// Empty lines are also marked in emptyLines, one bit per line, when given.
using TLineStarts = std::vector<std::uint64_t, TLargeAllocator<std::uint64_t>>;
void AppendLineStarts(std::string_view text, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines = nullptr);


// Calls onLine(offset, length) for every line, in order. CR LF, a lone CR and
// a lone LF each end a line; one break at the very end adds no empty line.
template <typename OnLine>
void ForEachLine(std::string_view bytes, OnLine&& onLine)
{
    const std::string_view text = TextBeforeNul(bytes);
    TLineStarts starts;
    AppendLineStarts(text, starts);
    const char* const end = text.data() + text.size();
    for (const std::uint64_t start : starts) {
        const char* line = text.data() + start;
        onLine(static_cast<std::size_t>(start), static_cast<std::size_t>(FindLineBreak(line, end) - line));
    }
}

std::vector<std::string> SplitLines(std::string_view bytes);

} // namespace pool
