#include "pool/LineSplitter.h"

#include <gtest/gtest.h>

using pool::SplitLines;
using Lines = std::vector<std::string>;

TEST(LineSplitter, BreaksAndEmptyLines)
{
    struct Case {
        std::string bytes;
        Lines lines;
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(SplitLines(c.bytes), c.lines);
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
        std::string text(40, 'x');
        text[at] = '\r';
        const char* found = pool::FindLineBreak(text.data(), text.data() + text.size());
        EXPECT_EQ(static_cast<std::size_t>(found - text.data()), at);
    }
    const std::string none(37, 'y');
    EXPECT_EQ(pool::FindLineBreak(none.data(), none.data() + none.size()), none.data() + none.size());
}
