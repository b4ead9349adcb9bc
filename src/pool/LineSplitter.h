// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/ByteBlock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pool {

// First 0x00, LF or CR at or after p, or end when there is none.
const char* FindLineBreak(const char* p, const char* end);

// The text up to its first 0x00 byte; nothing after it counts.
std::string_view TextBeforeNul(std::string_view bytes);

// Offsets where lines start, in order, four bytes each: a file's line table
// is then a sixteenth of a file of 64-byte lines. Offsets past 4 GB keep
// their high part in the few places where it changes.
class TLineStarts {
public:
    TLineStarts() = default;
    TLineStarts(TLineStarts&& other) noexcept { *this = std::move(other); }
    TLineStarts& operator=(TLineStarts&& other) noexcept
    {
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        wraps_ = std::move(other.wraps_);
        other.wraps_.clear();
        return *this;
    }

    void Add(std::uint64_t start)
    {
        *Extend(1, start >> 32) = static_cast<std::uint32_t>(start);
        ++size_;
    }
    // Room for `count` more starts, all in the 4 GB stretch `high`: they are
    // written at the pointer returned, then counted with Added.
    std::uint32_t* Extend(std::size_t count, std::uint64_t high)
    {
        if (high != wraps_.size())
            wraps_.resize(high, size_);
        if (capacity_ - size_ < count)
            Grow(size_ + count);
        return Low() + size_;
    }
    void Added(std::size_t count) { size_ += count; }

    std::uint64_t operator[](std::size_t line) const
    {
        if (wraps_.empty())
            return Low()[line];
        const auto high = static_cast<std::uint64_t>(std::upper_bound(wraps_.begin(), wraps_.end(), line) - wraps_.begin());
        return high << 32 | Low()[line];
    }
    std::size_t Size() const { return size_; }
    std::size_t Capacity() const { return capacity_; }
    void Reserve(std::size_t lines)
    {
        if (lines > capacity_)
            Reallocate(lines);
    }
    // Keeps the memory for the next text.
    void Clear()
    {
        size_ = 0;
        wraps_.clear();
    }
    // Gives back what was reserved beyond a quarter more than is used.
    void Trim();
    std::size_t MemoryBytes() const { return block_.Capacity() + wraps_.capacity() * sizeof(std::size_t); }

private:
    std::uint32_t* Low() const { return reinterpret_cast<std::uint32_t*>(block_.Get()); }
    void Grow(std::size_t lines);
    void Reallocate(std::size_t lines);

    TByteBlock block_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // wraps_[k]: the first line starting at or past (k + 1) * 4 GB.
    std::vector<std::size_t> wraps_;
};

// Appends where each line of text (already cut at its first 0x00 byte)
// starts. One step per line, which is what loading a large file costs.
// Empty lines are also marked in emptyLines, one bit per line, when given.
void AppendLineStarts(std::string_view text, TLineStarts& starts, std::vector<std::uint64_t>* emptyLines = nullptr);

// The same as a text arrives, 64 bytes at a time, so a loader can look at
// each piece of a file while it is still in the cache. Each call gets the
// whole text so far (cut at its first 0x00); the text may move between calls.
class TLineScan {
public:
    TLineScan(TLineStarts& starts, std::vector<std::uint64_t>* emptyLines)
        : starts_(starts), emptyLines_(emptyLines)
    {
    }
    // Scans what has arrived since the last call, in whole blocks; the rest
    // waits for more text or for Finish.
    void Feed(std::string_view text);
    void Finish(std::string_view text);

    // Where the last block scanned ended in a CR, or in any break.
    struct TCarry {
        std::uint64_t Break = 0;
        std::uint64_t Cr = 0;
    };

private:
    void Scan(std::string_view text, std::size_t end);

    TLineStarts& starts_;
    std::vector<std::uint64_t>* emptyLines_;
    std::size_t scanned_ = 0;
    TCarry carry_;
};


// Calls onLine(offset, length) for every line, in order. CR LF, a lone CR and
// a lone LF each end a line; one break at the very end adds no empty line.
template <typename OnLine>
void ForEachLine(std::string_view bytes, OnLine&& onLine)
{
    const std::string_view text = TextBeforeNul(bytes);
    TLineStarts starts;
    AppendLineStarts(text, starts);
    const char* const end = text.data() + text.size();
    for (std::size_t i = 0; i < starts.Size(); ++i) {
        const std::uint64_t start = starts[i];
        const char* line = text.data() + start;
        onLine(static_cast<std::size_t>(start), static_cast<std::size_t>(FindLineBreak(line, end) - line));
    }
}

std::vector<std::string> SplitLines(std::string_view bytes);

} // namespace pool
