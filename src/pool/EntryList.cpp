// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryList.h"

#include "pool/Errors.h"
#include "pool/FieldSplitter.h"
#include "pool/LineSplitter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pool {

namespace {

// What a load learns from a file's bytes, piece by piece as they arrive.
class TTextScan {
public:
    TTextScan(TLineStarts& starts, std::vector<std::uint64_t>& emptyLines) : starts_(starts), lines_(starts, &emptyLines) {}

    void Feed(std::string_view text, std::uint64_t fileSize)
    {
        // A 4800-byte file reserves 4800 / 48 + 16 = 116 entries; the cap at 2^40 bounds the
        // request however large the reported size is.
        if (!reserved_ && starts_.Capacity() == 0) {
            // Most data files have lines of a few dozen bytes; starting near
            // the right count saves growing the table a dozen times. A table
            // kept from the load before fits the same file already.
            starts_.Reserve(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, std::uint64_t{1} << 40) / 48 + 16));
        }
        reserved_ = true;
        fingerprint_.Feed(text);
        utf8_.Feed(text);
        lines_.Feed(text);
    }

    // Must follow the last Feed and be given the whole text. Text that fails the UTF-8 check is
    // taken to be Cp932.
    void Finish(std::string_view text, TFingerprint& fingerprint, TCodePage& encoding)
    {
        fingerprint = fingerprint_.Finish(text);
        encoding = utf8_.Finish(text) ? TCodePage::Utf8 : TCodePage::Cp932;
        lines_.Finish(text);
        starts_.Trim();
    }

private:
    TLineStarts& starts_;
    TFingerprintStream fingerprint_;
    TUtf8Check utf8_;
    TLineScan lines_;
    bool reserved_ = false;
};

} // namespace

TEntryList TEntryList::FromFile(TFileBytes file)
{
    TEntryList list;
    const std::string_view text(file.Data.Get(), file.Size);
    // The whole text goes through the scan as one piece, and before file.Data is moved away, since
    // the view points into that buffer.
    TTextScan scan(list.starts_, list.empty_);
    scan.Feed(text, file.FileSize);
    scan.Finish(text, list.fingerprint_, list.encoding_);
    list.text_ = std::move(file.Data);
    list.textSize_ = file.Size;
    list.fileSize_ = file.FileSize;
    list.BuildTree();
    return list;
}

void TEntryList::Load(const std::string& fileName, const TReadFunction& read)
{
    // The list is empty from here on, whatever happens; its memory is kept
    // for the new text.
    TByteBlock text = std::move(text_);
    textSize_ = 0;
    fileSize_ = 0;
    fingerprint_ = TFingerprint();
    starts_.Clear();
    present_.clear();
    empty_.clear();
    tree_.clear();
    topBit_ = 0;
    count_ = 0;
    encoding_ = TCodePage::Utf8;
    TTextScan scan(starts_, empty_);
    TFileBytes file;
    try {
        file = ReadDataFile(fileName, read, std::move(text),
            [&scan](std::string_view bytes, std::uint64_t fileSize) { scan.Feed(bytes, fileSize); });
    } catch (...) {
        // Pieces fed before the failure may already have filled these two; the other members are
        // still as reset above, so the list stays consistently empty.
        starts_.Clear();
        empty_.clear();
        throw;
    }
    scan.Finish(std::string_view(file.Data.Get(), file.Size), fingerprint_, encoding_);
    text_ = std::move(file.Data);
    textSize_ = file.Size;
    fileSize_ = file.FileSize;
    BuildTree();
}

// Marks every line present and builds a Fenwick tree over the number of present lines per 64-bit
// word. With 130 lines there are 3 words, the last holding two bits; tree_ becomes 0, 64, 128, 2
// and topBit_ is 2.
void TEntryList::BuildTree()
{
    const std::size_t n = starts_.Size();
    const std::size_t words = (n + 63) / 64;
    present_.assign(words, ~std::uint64_t{0});
    // A multiple of 64 leaves the last word full; the test also keeps back() off an empty vector
    // when there are no lines.
    if (n % 64 != 0)
        present_.back() = (std::uint64_t{1} << (n % 64)) - 1;
    tree_.assign(words + 1, 0);
    for (std::size_t i = 1; i <= words; ++i) {
        tree_[i] += static_cast<std::uint32_t>(std::popcount(present_[i - 1]));
        // i & (~i + 1) is the lowest set bit of i, so slot 6 feeds slot 8. Children have lower
        // numbers than their parent, so each slot is complete when it is passed up.
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= words)
            tree_[parent] += tree_[i];
    }
    topBit_ = words == 0 ? 0 : std::bit_floor(words);
    count_ = static_cast<long long>(n);
}

void TEntryList::CheckIndex(long long index) const
{
    if (index < 0 || index >= count_)
        throw TListIndexError(index);
}

namespace {

// Position of the r-th (0-based) set bit of a word that has more than r.
unsigned SelectBit(std::uint64_t word, unsigned r)
{
    // Halves the search range three times, then drops lowest set bits within the final byte. With
    // bits 3 and 40 set and r = 1, the first step skips 32 positions, the last skips 8, giving 40.
    unsigned position = 0;
    for (const unsigned width : {32u, 16u, 8u}) {
        const std::uint64_t low = word & ((std::uint64_t{1} << width) - 1);
        const auto count = static_cast<unsigned>(std::popcount(low));
        if (r >= count) {
            r -= count;
            word >>= width;
            position += width;
        } else {
            word = low;
        }
    }
    for (; r > 0; --r)
        word &= word - 1;
    return position + static_cast<unsigned>(std::countr_zero(word));
}

} // namespace

std::size_t TEntryList::LineOfRemaining(long long index) const
{
    // Walk down the tree to the word holding the wanted line, then pick the
    // line among the word's bits.
    std::size_t word = 0;
    auto remaining = static_cast<std::uint64_t>(index);
    for (std::size_t step = topBit_; step != 0; step >>= 1) {
        const std::size_t next = word + step;
        // Equality also moves on: when exactly that many lines are skipped, the wanted one lies in
        // a later word.
        if (next < tree_.size() && tree_[next] <= remaining) {
            word = next;
            remaining -= tree_[next];
        }
    }
    return word * 64 + SelectBit(present_[word], static_cast<unsigned>(remaining));
}

// The view points into text_, so it lasts only as long as that buffer. Removed lines can still be
// read.
std::string_view TEntryList::Line(std::size_t line) const
{
    if (line / 64 < empty_.size() && ((empty_[line / 64] >> (line % 64)) & 1) != 0)
        return {};
    const char* begin = text_.Get() + starts_[line];
    const char* end = text_.Get() + textSize_;
    return std::string_view(begin, static_cast<std::size_t>(FindLineBreak(begin, end) - begin));
}

// The line must still be present; otherwise the tree and count_ would drop without a bit being
// cleared. The loop visits each slot whose range covers the word.
void TEntryList::Remove(std::size_t line)
{
    present_[line / 64] &= ~(std::uint64_t{1} << (line % 64));
    for (std::size_t i = line / 64 + 1; i < tree_.size(); i += i & (~i + 1))
        --tree_[i];
    --count_;
}

std::string_view TEntryList::At(long long index) const
{
    CheckIndex(index);
    return Line(LineOfRemaining(index));
}

std::string_view TEntryList::Take(long long index, std::size_t* lineOut)
{
    // Throws before anything is removed or lineOut is written.
    CheckIndex(index);
    const std::size_t line = LineOfRemaining(index);
    Remove(line);
    if (lineOut != nullptr)
        *lineOut = line;
    return Line(line);
}

// Takes a line number of the file, which removals don't shift, unlike the index given to Take. A
// line already gone gives false.
bool TEntryList::RemoveLine(std::size_t line)
{
    if (line >= starts_.Size() || ((present_[line / 64] >> (line % 64)) & 1) == 0)
        return false;
    Remove(line);
    return true;
}

bool TEntryList::AnyWithFields() const
{
    for (std::size_t word = 0; word < present_.size(); ++word) {
        // Works on a copy of the word, with known empty lines masked out so their text is never
        // examined.
        std::uint64_t lines = present_[word];
        if (word < empty_.size())
            lines &= ~empty_[word];
        for (; lines != 0; lines &= lines - 1)
            if (HasFields(Line(word * 64 + static_cast<std::size_t>(std::countr_zero(lines)))))
                return true;
    }
    return false;
}

void TEntryList::Clear()
{
    *this = TEntryList();
}

std::size_t TEntryList::MemoryBytes() const
{
    // Counts capacities rather than sizes, because Load keeps memory from the previous text.
    return text_.Capacity() + starts_.MemoryBytes() + (present_.capacity() + empty_.capacity()) * sizeof(std::uint64_t)
        + tree_.capacity() * sizeof(std::uint32_t);
}

} // namespace pool
