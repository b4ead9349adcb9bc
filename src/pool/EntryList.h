#pragma once

#include "pool/TextEncoding.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pool {

// The lines of one data file not drawn yet, in file order. The file's bytes
// are kept in one block and each line by its offset; a Fenwick tree over the
// lines still present finds the i-th remaining line and removes it in
// O(log n), so a draw from a million entries moves no memory.
class TEntryList {
public:
    TEntryList() = default;
    TEntryList(TEntryList&&) noexcept = default;
    TEntryList& operator=(TEntryList&&) noexcept = default;

    // Takes the file's bytes; lines are cut by the line rules.
    static TEntryList FromBytes(std::unique_ptr<char[]> bytes, std::size_t size);
    static TEntryList FromText(std::string_view text);

    long long Count() const { return count_; }
    // The entry at a position among those remaining, without its line break.
    std::string_view At(long long index) const;
    void Delete(long long index);
    void Clear();

    CodePage Encoding() const { return encoding_; }
    // Memory held by the list, for the benchmarks.
    std::size_t MemoryBytes() const;

private:
    std::size_t LineOfRemaining(long long index) const;
    void BuildTree();
    void CheckIndex(long long index) const;

    std::unique_ptr<char[]> text_;
    std::size_t textSize_ = 0;   // bytes before the first 0x00
    std::size_t bufferSize_ = 0;
    std::vector<std::uint64_t> starts_;
    std::vector<std::uint32_t> tree_; // 1-based Fenwick tree of present lines
    std::size_t topBit_ = 0;
    long long count_ = 0;
    CodePage encoding_ = CodePage::Utf8;
};

} // namespace pool
