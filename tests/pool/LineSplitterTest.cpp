// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryList.h"
#include "pool/LineSplitter.h"

#include "EntryText.h"

#include <gtest/gtest.h>

using pool::SplitLines;
using Lines = std::vector<std::string>;

namespace {

struct Case {
    std::string bytes;
    Lines lines;
};

// CR LF is one break, but LF CR is two and leaves an empty line between them. A final break closes
// its line without opening another, so a lone CR LF gives one empty line and empty input gives
// none. A 0x00 ends the text, and at the very start it leaves no lines.
const Case cases[] = {
    {"a\r\n", {"a"}},
    {"a\r\nb", {"a", "b"}},
    {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"a\n\rb", {"a", "", "b"}},
    {"a\r\n\r\n", {"a", ""}},
    {"\r\n", {""}},
    {" a \r\n", {" a "}},
    {std::string("a\0b\r\nc", 7), {"a"}},
    {"", {}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"a\n\n\n", {"a", "", ""}},
    {std::string("\0abc", 4), {}},
};

// Takes the bytes through TEntryList, so its result can be set against SplitLines.
Lines EntriesOf(std::string_view bytes)
{
    const pool::TEntryList list = support::EntriesFromText(bytes);
    Lines lines;
    for (long long i = 0; i < list.Count(); ++i)
        lines.emplace_back(list.At(i));
    return lines;
}

} // namespace

TEST(LineSplitter, BreaksAndEmptyLines)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(SplitLines(c.bytes), c.lines);
        EXPECT_EQ(EntriesOf(c.bytes), c.lines); // the loader's own scan
    }
}

TEST(LineSplitter, LoaderAgreesOnBreaksAcrossItsBlocks)
{
    // Random runs of CR, LF and text, so pairs straddle every 64-byte boundary.
    unsigned state = 7;
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        // Lengths run from 1 to 200, so texts shorter than one block and texts spanning several
        // are both covered.
        const int length = 1 + round % 200;
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // The low bits of a generator of this kind repeat after short periods, so higher bits
            // are used. 0 gives CR, 1 gives LF, and 2 to 4 give the letters c to e.
            const unsigned pick = (state >> 16) % 5;
            bytes += pick == 0 ? '\r' : pick == 1 ? '\n' : static_cast<char>('a' + pick);
        }
        ASSERT_EQ(EntriesOf(bytes), SplitLines(bytes)) << testing::PrintToString(bytes);
    }
}

TEST(LineSplitter, WindowsBreaksAndNoFinalBreakGiveTheSameEntries)
{
    EXPECT_EQ(SplitLines("one\r\ntwo\r\nthree\r\n"), SplitLines("one\ntwo\nthree"));
}

TEST(LineSplitter, BreakFoundPastTheVectorisedPart)
{
    // Breaks at every offset around the 16-byte blocks of the fast scan.
    for (std::size_t at = 0; at < 40; ++at) {
        // Forty bytes are two whole 16-byte blocks and eight more, so the break also falls in the
        // remainder.
        std::string text(40, 'x');
        text[at] = '\r';
        const char* found = pool::FindLineBreak(text.data(), text.data() + text.size());
        EXPECT_EQ(static_cast<std::size_t>(found - text.data()), at);
    }
    // With no break the result is the end pointer, here after two blocks and five bytes.
    const std::string none(37, 'y');
    EXPECT_EQ(pool::FindLineBreak(none.data(), none.data() + none.size()), none.data() + none.size());
}
