// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/FileReader.h"
#include "pool/Fingerprint.h"
#include "pool/LineSplitter.h"
#include "pool/TextEncoding.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// The lines of one data file not drawn yet, in file order. The file's bytes
// are kept in one block and each line by its offset. Lines still present are
// bits in a bitmap, with a Fenwick tree over the bitmap's 64-bit words: the
// i-th remaining line is found and removed in O(log n) within a few hundred
// kilobytes even for ten million lines, so a draw moves no memory and stays
// in the cache.
class TEntryList {
public:
    TEntryList() = default;
    TEntryList(TEntryList&&) noexcept = default;
    TEntryList& operator=(TEntryList&&) noexcept = default;

    // Takes a file's bytes as ReadDataFile gives them, already cut at the
    // first 0x00; lines are cut by the line rules.
    static TEntryList FromFile(TFileBytes file);
    // Empties the list, then reads a data file into it. The file is split,
    // checked for UTF-8 and fingerprinted piece by piece as it is read, and
    // into the memory the list held before where that fits, so a reload
    // touches no fresh memory. Throws TFileOpenError; the list is then empty.
    void Load(const std::string& fileName, const TReadFunction& read = {});

    long long Count() const { return count_; }
    // The entry at a position among those remaining, without its line break.
    std::string_view At(long long index) const;
    // At and Delete in one walk of the tree; the view stays valid. The line's
    // 0-based position in the file goes to *line when asked for.
    std::string_view Take(long long index, std::size_t* line = nullptr);
    void Clear();
    // Whether any entry left has a field, so that a draw would show one.
    // Empty lines are passed over a word of the bitmap at a time.
    bool AnyWithFields() const;

    // Takes out the line at a 0-based position in the file; false when there
    // is no such line or it is gone already.
    bool RemoveLine(std::size_t line);

    TCodePage Encoding() const { return encoding_; }
    // What the file system reported, and the fingerprint of the bytes read.
    std::uint64_t FileSize() const { return fileSize_; }
    const TFingerprint& Fingerprint() const { return fingerprint_; }
    // Memory held by the list, for the benchmarks.
    std::size_t MemoryBytes() const;

private:
    std::size_t LineOfRemaining(long long index) const;
    std::string_view Line(std::size_t line) const;
    void Remove(std::size_t line);
    void BuildTree();
    void CheckIndex(long long index) const;

    TByteBlock text_;
    std::size_t textSize_ = 0;   // bytes before the first 0x00
    std::uint64_t fileSize_ = 0;
    TFingerprint fingerprint_;
    TLineStarts starts_;
    std::vector<std::uint64_t> present_; // bit j of word j / 64: line j not drawn
    // Bit j set: line j is empty. Drawing through a file of blank lines then
    // never reaches into the megabytes of offsets and text.
    std::vector<std::uint64_t> empty_;
    std::vector<std::uint32_t> tree_;    // 1-based Fenwick tree of the words' bit counts
    std::size_t topBit_ = 0;
    long long count_ = 0;
    TCodePage encoding_ = TCodePage::Utf8;
};

} // namespace pool
