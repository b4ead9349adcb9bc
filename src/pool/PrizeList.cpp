// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/PrizeList.h"

#include "pool/FieldSplitter.h"
#include "pool/LineSplitter.h"

#include <cerrno>
#include <charconv>
#include <limits>
#include <sys/stat.h>

namespace pool {

namespace {

// ASCII digits only, from 1 to what a count can hold.
bool ParseCount(std::string_view text, std::uint32_t& count)
{
    const char* end = text.data() + text.size();
    std::uint64_t value = 0;
    // The number is read in 64 bits so that a count such as 4294967296 still parses and is then
    // refused by the range check rather than wrapped. Parsing stops at the first character that is
    // no digit, so comparing the end pointer refuses "12x".
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || text.front() < '0' || text.front() > '9' || result.ec != std::errc() || result.ptr != end
        || value < 1 || value > std::numeric_limits<std::uint32_t>::max())
        return false;
    count = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace

// The base class is built before the members, so its arguments copy fileName before the member
// initializer moves it away.
TPrizeListError::TPrizeListError(TMessageKind kind, std::string fileName, std::size_t line)
    : TError({kind, line ? std::vector<std::string>{fileName, std::to_string(line)} : std::vector<std::string>{fileName}}),
      fileName_(std::move(fileName)), line_(line)
{
}

std::string TPrizeList::PathBeside(const std::string& dataFile)
{
    // The slash is kept: "data/names.csv" gives "data/prizes.csv", and a bare "names.csv" gives
    // "prizes.csv" in the current folder.
    const std::size_t slash = dataFile.rfind('/');
    return (slash == std::string::npos ? std::string() : dataFile.substr(0, slash + 1)) + "prizes.csv";
}

std::optional<TPrizeList> TPrizeList::LoadBeside(const std::string& dataFile, const TReadFunction& read)
{
    const std::string path = PathBeside(dataFile);
    // Anything by that name is meant as the list, a link that leads nowhere
    // too: only a name that is not there at all means a draw without prizes.
    struct stat info {};
    // Other failures, such as a folder that may not be searched, go on to Load, so a list that may
    // exist is not silently ignored.
    if (::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return std::nullopt;
    return Load(path, read);
}

TPrizeList TPrizeList::Load(const std::string& fileName, const TReadFunction& read)
{
    TFileBytes file;
    try {
        file = ReadDataFile(fileName, read);
    } catch (const TFileOpenError&) {
        throw TPrizeListError(TMessageKind::PrizeListCannotOpen, fileName, 0);
    }
    TPrizeList list = Parse(std::string_view(file.Data.Get(), file.Size), fileName);
    // Parse has set the size to the number of bytes it was given; the size reported for the file
    // replaces it.
    list.fileSize_ = file.FileSize;
    return list;
}

TPrizeList TPrizeList::Parse(std::string_view bytes, const std::string& fileName)
{
    TPrizeList list;
    const std::string_view text = TextBeforeNul(bytes);
    list.encoding_ = DetectCodePage(text);
    list.fingerprint_ = TFingerprint::Of(text.data(), text.size());
    list.fileSize_ = bytes.size();
    std::size_t lineNumber = 0;
    ForEachLine(text, [&](std::size_t offset, std::size_t length) {
        // Counted before blank lines are skipped, so that the number in a message matches the line
        // in the file.
        ++lineNumber;
        const std::vector<std::string> fields = SplitFields(text.substr(offset, length), list.encoding_);
        if (fields.empty())
            return;
        TPrizeTier tier;
        tier.Line = lineNumber;
        // "50/10": the count, then how many a press draws.
        const std::string_view countField = fields[0];
        const std::size_t slash = countField.find('/');
        // Without a slash, substr takes the whole field and PerPress stays 1. "50/" leaves an
        // empty second part, which ParseCount refuses.
        if (!ParseCount(countField.substr(0, slash), tier.Count))
            throw TPrizeListError(TMessageKind::PrizeCountNotWhole, fileName, lineNumber);
        if (slash != std::string_view::npos && !ParseCount(countField.substr(slash + 1), tier.PerPress))
            throw TPrizeListError(TMessageKind::PrizeBatchNotWhole, fileName, lineNumber);
        // A prize name with blanks or commas left unquoted still reads as
        // one name, with one blank where the file split it.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].empty())
                continue;
            if (!tier.Text.empty())
                tier.Text += ' ';
            tier.Text += fields[i];
        }
        if (tier.Text.empty())
            throw TPrizeListError(TMessageKind::PrizeNameMissing, fileName, lineNumber);
        list.total_ += tier.Count;
        list.tiers_.push_back(std::move(tier));
    });
    if (list.tiers_.empty())
        throw TPrizeListError(TMessageKind::PrizeListEmpty, fileName, 0);
    return list;
}

std::string TPrizeSlot::Position() const
{
    return std::to_string(Number) + "/" + std::to_string(OfTier);
}

// A given beyond the total is cut to it, so a resume with 15 of 10 prizes starts exhausted.
// Nothing given before the resume can be given back, as canGiveBack_ starts at 0.
TPrizeSequence::TPrizeSequence(const TPrizeList& list, std::uint64_t given)
    : total_(list.Total()), given_(given < list.Total() ? given : list.Total())
{
    for (const TPrizeTier& tier : list.Tiers()) {
        counts_.push_back(tier.Count);
        perPress_.push_back(tier.PerPress);
    }
}

std::optional<TPrizeSlot> TPrizeSequence::Next() const
{
    // The prizes of the tiers before the one looked at. With counts 1 and 3 and two given, the
    // first tier is passed, before becomes 1, and the slot is number 2 of 3 in the second.
    std::uint64_t before = 0;
    for (std::size_t tier = 0; tier < counts_.size(); ++tier) {
        if (given_ < before + counts_[tier])
            return TPrizeSlot{
                tier, static_cast<std::uint32_t>(given_ - before + 1), counts_[tier], perPress_[tier], given_};
        before += counts_[tier];
    }
    return std::nullopt;
}

std::optional<TPrizeSlot> TPrizeSequence::Take()
{
    std::optional<TPrizeSlot> slot = Next();
    if (slot) {
        ++given_;
        // Set rather than added to: a new press makes the takes before it final.
        canGiveBack_ = 1;
    }
    return slot;
}

std::optional<TPrizeSlot> TPrizeSequence::TakeInBatch()
{
    // Saved first because Take resets the count to 1. If nothing is left, Take changes nothing and
    // the earlier takes can still be given back.
    const std::uint64_t batch = canGiveBack_;
    std::optional<TPrizeSlot> slot = Take();
    if (slot)
        canGiveBack_ = batch + 1;
    return slot;
}

bool TPrizeSequence::GiveBack()
{
    if (canGiveBack_ == 0)
        return false;
    // Cannot go below zero, since canGiveBack_ counts only takes that raised given_.
    --given_;
    --canGiveBack_;
    return true;
}

std::uint32_t TPrizeSequence::Remaining(std::size_t tier) const
{
    if (tier >= counts_.size())
        return 0;
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < tier; ++i)
        before += counts_[i];
    if (given_ <= before)
        return counts_[tier];
    // With counts 5 and 3 and six given, the first tier has 6 used and so 0 left, the second 1
    // used and 2 left.
    const std::uint64_t used = given_ - before;
    return used >= counts_[tier] ? 0 : static_cast<std::uint32_t>(counts_[tier] - used);
}

} // namespace pool
