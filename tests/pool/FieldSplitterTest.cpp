// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/FieldSplitter.h"

#include <gtest/gtest.h>

using pool::TCodePage;
using pool::SplitFields;
using Fields = std::vector<std::string>;

TEST(FieldSplitter, CommasBlanksAndQuotes)
{
    struct Case {
        std::string entry;
        Fields fields;
    };
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}},
        {" a , b ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"a,b, ", {"a", "b"}},
        {",a", {"", "a"}},
        {",", {"", ""}},
        {"a ,", {"a", ""}},
        {"a, ,b", {"a", "", "b"}},
        {"\"x, y\",z", {"x, y", "z"}},
        {"\"say \"\"hi\"\"\",q", {"say \"hi\"", "q"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"a\" \"b\"", {"a", "b"}},
        {"\"\",x", {"", "x"}},
        {"a\"b,c", {"a\"b", "c"}},
        {"\"open", {"open"}},
        {"\"\"\"x", {"\"x"}},
        {"", {}},
        {"   ", {}},
        {"a\tb", {"a", "b"}},
        {"\"open, still \"\"open", {"open, still \"open"}},
    };
    for (const TCodePage codePage : {TCodePage::Cp932, TCodePage::Utf8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.entry));
            EXPECT_EQ(SplitFields(c.entry, codePage), c.fields);
            EXPECT_EQ(pool::HasFields(c.entry), !c.fields.empty());
        }
    }
}

TEST(FieldSplitter, ShiftJisBytesStayUnchanged)
{
    const std::string yamada = "\x8E\x52\x93\x63";   // 山田
    const std::string taro = "\x91\xBE\x98\x59";     // 太郎
    EXPECT_EQ(SplitFields(yamada + "," + taro, TCodePage::Cp932), (Fields{yamada, taro}));
    // The full-width comma is text, not a separator.
    const std::string fullWidthComma = "\x81\x43";
    EXPECT_EQ(SplitFields(yamada + fullWidthComma + taro, TCodePage::Cp932), (Fields{yamada + fullWidthComma + taro}));
    // The full-width space is not a blank either.
    EXPECT_EQ(SplitFields(yamada + "\x81\x40" + taro, TCodePage::Cp932), (Fields{yamada + "\x81\x40" + taro}));
}

TEST(FieldSplitter, LeadByteTakesTheNextByteOnlyInShiftJis)
{
    // 0x95 0x5C (表) hides a backslash, 0x83 0x2C is malformed and hides a comma.
    const std::string hidden = "\x83,b";
    EXPECT_EQ(SplitFields(hidden, TCodePage::Cp932), (Fields{"\x83,b"}));
    EXPECT_EQ(SplitFields(hidden, TCodePage::Utf8), (Fields{"\x83", "b"}));
    // A lead byte at the very end never reaches past the entry.
    EXPECT_EQ(SplitFields("a,\x83", TCodePage::Cp932), (Fields{"a", "\x83"}));
    EXPECT_EQ(SplitFields("\"\x83", TCodePage::Cp932), (Fields{"\x83"}));
}

TEST(FieldSplitter, ZeroByteEndsTheEntry)
{
    EXPECT_EQ(SplitFields(std::string("a,b\0c,d", 7), TCodePage::Utf8), (Fields{"a", "b"}));
    EXPECT_EQ(SplitFields(std::string("a,\0", 3), TCodePage::Utf8), (Fields{"a", ""}));
    EXPECT_FALSE(pool::HasFields(std::string(" \t\0a", 4)));
    // A Shift-JIS lead byte does not take the 0x00 with it.
    EXPECT_EQ(SplitFields(std::string("\x83\0x", 3), TCodePage::Cp932), (Fields{"\x83"}));
}
