#include "pool/EntryList.h"

#include "pool/Errors.h"
#include "pool/LineSplitter.h"

#include <bit>
#include <cstring>

namespace pool {

TEntryList TEntryList::FromBytes(std::unique_ptr<char[]> bytes, std::size_t size)
{
    TEntryList list;
    const std::string_view text = TextBeforeNul(std::string_view(bytes.get(), size));
    list.text_ = std::move(bytes);
    list.bufferSize_ = size;
    list.textSize_ = text.size();
    list.encoding_ = DetectCodePage(text);
    // Most data files have lines of a few dozen bytes; starting near the
    // right count saves growing the list a dozen times.
    list.starts_.reserve(text.size() / 48 + 16);
    AppendLineStarts(text, list.starts_);
    if (list.starts_.capacity() > 2 * list.starts_.size() + 1024)
        list.starts_.shrink_to_fit();
    list.count_ = static_cast<long long>(list.starts_.size());
    return list;
}

TEntryList TEntryList::FromText(std::string_view text)
{
    auto bytes = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    return FromBytes(std::move(bytes), text.size());
}

// Built on the first delete: until then the i-th entry is simply line i, and
// a freshly loaded pool shows up without waiting for the tree.
void TEntryList::BuildTree()
{
    const std::size_t n = starts_.size();
    tree_.assign(n + 1, 1);
    tree_[0] = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            tree_[parent] += tree_[i];
    }
    topBit_ = n == 0 ? 0 : std::bit_floor(n);
    count_ = static_cast<long long>(n);
}

void TEntryList::CheckIndex(long long index) const
{
    if (index < 0 || index >= count_)
        throw ListIndexError(index);
}

std::size_t TEntryList::LineOfRemaining(long long index) const
{
    if (tree_.empty())
        return static_cast<std::size_t>(index);
    // Walk down the tree to the last position whose prefix count is <= index.
    std::size_t pos = 0;
    auto remaining = static_cast<std::uint64_t>(index);
    for (std::size_t step = topBit_; step != 0; step >>= 1) {
        const std::size_t next = pos + step;
        if (next < tree_.size() && tree_[next] <= remaining) {
            pos = next;
            remaining -= tree_[next];
        }
    }
    return pos; // 0-based line number
}

std::string_view TEntryList::At(long long index) const
{
    CheckIndex(index);
    const std::uint64_t start = starts_[LineOfRemaining(index)];
    const char* begin = text_.get() + start;
    const char* end = text_.get() + textSize_;
    return std::string_view(begin, static_cast<std::size_t>(FindLineBreak(begin, end) - begin));
}

void TEntryList::Delete(long long index)
{
    CheckIndex(index);
    if (tree_.empty())
        BuildTree();
    for (std::size_t i = LineOfRemaining(index) + 1; i < tree_.size(); i += i & (~i + 1))
        --tree_[i];
    --count_;
}

void TEntryList::Clear()
{
    *this = TEntryList();
}

std::size_t TEntryList::MemoryBytes() const
{
    // The tree is counted as built: it is, from the first draw on.
    return bufferSize_ + starts_.capacity() * sizeof(std::uint64_t) + (starts_.size() + 1) * sizeof(std::uint32_t);
}

} // namespace pool
