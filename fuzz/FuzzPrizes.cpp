// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A prize list can hold anything. The reader must give the tiers the rules
// give, worked out here from the reference line and field rules, or refuse
// the first line that breaks them, naming it; a list written from the input's
// pieces must read back as written; and the prizes must be given out and
// given back in order, however the draws and voids come.

#include "FuzzCheck.h"
#include "ReferenceFields.h"
#include "ReferenceLines.h"

#include "pool/LineSplitter.h"
#include "pool/PrizeList.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string FileName = "/party/prizes.csv";

// ASCII digits only, from 1 to what a count holds.
std::optional<std::uint32_t> ReferenceCount(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    if (value == 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// What the rules make of the bytes: the tiers, or the line that breaks them
// (0 when no line has a prize).
struct TExpected {
    std::vector<pool::TPrizeTier> Tiers;
    std::optional<std::size_t> BrokenLine;
    pool::TMessageKind BrokenKind = pool::TMessageKind::PrizeListEmpty;
};

TExpected Expect(std::string_view bytes, pool::TCodePage codePage)
{
    TExpected expected;
    const std::vector<std::string> lines = support::ReferenceLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> fields = support::ReferenceFields(lines[i], codePage);
        if (fields.empty())
            continue;
        pool::TPrizeTier tier;
        tier.Line = i + 1;
        // "count/per press": the slash and what follows are optional.
        const std::size_t slash = fields[0].find('/');
        const std::optional<std::uint32_t> count = ReferenceCount(fields[0].substr(0, slash));
        const std::optional<std::uint32_t> perPress
            = slash == std::string::npos ? std::optional<std::uint32_t>(1) : ReferenceCount(fields[0].substr(slash + 1));
        for (std::size_t f = 1; f < fields.size(); ++f)
            if (!fields[f].empty())
                tier.Text += (tier.Text.empty() ? "" : " ") + fields[f];
        if (!count || !perPress || tier.Text.empty()) {
            expected.BrokenLine = i + 1;
            expected.BrokenKind = !count ? pool::TMessageKind::PrizeCountNotWhole
                : !perPress             ? pool::TMessageKind::PrizeBatchNotWhole
                                        : pool::TMessageKind::PrizeNameMissing;
            return expected;
        }
        tier.Count = *count;
        tier.PerPress = *perPress;
        expected.Tiers.push_back(std::move(tier));
    }
    if (expected.Tiers.empty())
        expected.BrokenLine = 0;
    return expected;
}

// Draws take prizes, alone or as more of a press's batch, and voids give back
// any of the last press's, in an order the input chooses; what is left must
// always add up.
void WalkPrizes(const pool::TPrizeList& list, std::string_view steps)
{
    pool::TPrizeSequence sequence(list);
    std::uint64_t canGiveBack = 0;
    for (const char c : steps) {
        const std::optional<pool::TPrizeSlot> next = sequence.Next();
        FUZZ_CHECK(next.has_value() == !sequence.Exhausted());
        if (next) {
            FUZZ_CHECK(next->Tier < list.Tiers().size());
            FUZZ_CHECK(next->OfTier == list.Tiers()[next->Tier].Count);
            FUZZ_CHECK(next->Number >= 1 && next->Number <= next->OfTier);
            FUZZ_CHECK(next->Given == sequence.Given());
            FUZZ_CHECK(next->PerPress == list.Tiers()[next->Tier].PerPress);
        }
        if ((static_cast<unsigned char>(c) & 3) == 3) {
            FUZZ_CHECK(sequence.GiveBack() == (canGiveBack > 0));
            canGiveBack -= canGiveBack > 0 ? 1 : 0;
        } else {
            const std::uint64_t before = sequence.Given();
            const bool inBatch = (static_cast<unsigned char>(c) & 3) == 2;
            const std::optional<pool::TPrizeSlot> taken = inBatch ? sequence.TakeInBatch() : sequence.Take();
            FUZZ_CHECK(taken.has_value() == next.has_value());
            FUZZ_CHECK(sequence.Given() == before + (taken ? 1 : 0));
            if (taken)
                FUZZ_CHECK(taken->Tier == next->Tier && taken->Number == next->Number);
            if (taken)
                canGiveBack = inBatch ? canGiveBack + 1 : 1;
        }
        std::uint64_t left = 0;
        for (std::size_t tier = 0; tier < list.Tiers().size(); ++tier)
            left += sequence.Remaining(tier);
        FUZZ_CHECK(left == list.Total() - sequence.Given());
    }
    // A resume takes up at the prizes given; past the end there is nothing.
    const pool::TPrizeSequence resumed(list, sequence.Given());
    FUZZ_CHECK(resumed.Given() == sequence.Given());
    FUZZ_CHECK(pool::TPrizeSequence(list, list.Total() + 1).Exhausted());
}

void CheckAnyList(std::string_view bytes)
{
    const std::string_view text = pool::TextBeforeNul(bytes);
    const pool::TCodePage codePage = fuzz::ReferenceUtf8(text) ? pool::TCodePage::Utf8 : pool::TCodePage::Cp932;
    const TExpected expected = Expect(bytes, codePage);
    pool::TPrizeList list;
    try {
        list = pool::TPrizeList::Parse(bytes, FileName);
    } catch (const pool::TPrizeListError& error) {
        FUZZ_CHECK(expected.BrokenLine.has_value());
        FUZZ_CHECK(error.Line() == *expected.BrokenLine);
        FUZZ_CHECK(error.FileName() == FileName);
        FUZZ_CHECK(error.Message().Kind == expected.BrokenKind);
        const std::string message = error.what();
        FUZZ_CHECK(message.find(FileName) != std::string::npos);
        FUZZ_CHECK(error.Line() == 0 || message.find(" " + std::to_string(error.Line()) + " 行目") != std::string::npos);
        return;
    }
    FUZZ_CHECK(!expected.BrokenLine.has_value());
    FUZZ_CHECK(list.Tiers().size() == expected.Tiers.size());
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < expected.Tiers.size(); ++i) {
        FUZZ_CHECK(list.Tiers()[i].Count == expected.Tiers[i].Count);
        FUZZ_CHECK(list.Tiers()[i].PerPress == expected.Tiers[i].PerPress);
        FUZZ_CHECK(list.Tiers()[i].Text == expected.Tiers[i].Text);
        FUZZ_CHECK(list.Tiers()[i].Line == expected.Tiers[i].Line);
        total += expected.Tiers[i].Count;
    }
    FUZZ_CHECK(list.Total() == total);
    FUZZ_CHECK(list.Encoding() == codePage);
    FUZZ_CHECK(list.Fingerprint() == pool::TFingerprint::Of(text.data(), text.size()));
    FUZZ_CHECK(list.FileSize() == bytes.size());
    WalkPrizes(list, bytes.substr(0, 256));
}

// Prize names cut from the input at 0x0A, each quoted with its quotes
// doubled under a count, read back as they were. A CR would end the line
// whatever the quotes, so it is left out of the names.
void CheckRoundTrip(std::string_view bytes)
{
    std::string text;
    std::vector<std::string> names;
    std::vector<std::uint32_t> counts;
    std::vector<std::uint32_t> perPress;
    for (const fuzz::CutField& cut : fuzz::CutAtLineFeeds(bytes, 64)) {
        std::string name = cut.Text.empty() ? std::string("-") : cut.Text;
        std::replace(name.begin(), name.end(), '\r', '_');
        counts.push_back(static_cast<std::uint32_t>(1 + cut.Start % 9));
        perPress.push_back(static_cast<std::uint32_t>(cut.Start % 3 ? 1 + cut.Start % 11 : 1));
        text += std::to_string(counts.back());
        if (cut.Start % 3)
            text += "/" + std::to_string(perPress.back());
        text += cut.Start % 2 ? " , \"" : ",\"";
        for (const char c : name)
            text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += "\"\r\n";
        names.push_back(std::move(name));
    }
    // Split in CP932, a lead byte could take a closing quote with it.
    if (!fuzz::ReferenceUtf8(text))
        return;
    const pool::TPrizeList list = pool::TPrizeList::Parse(text, FileName);
    FUZZ_CHECK(list.Tiers().size() == names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        FUZZ_CHECK(list.Tiers()[i].Text == names[i]);
        FUZZ_CHECK(list.Tiers()[i].Count == counts[i]);
        FUZZ_CHECK(list.Tiers()[i].PerPress == perPress[i]);
        FUZZ_CHECK(list.Tiers()[i].Line == i + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckAnyList(bytes);
    CheckRoundTrip(bytes);
    return 0;
}
