// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Errors.h"
#include "pool/FieldList.h"
#include "pool/FieldSplitter.h"

#include "ReferenceFields.h"

#include <gtest/gtest.h>
#include <random>

using pool::TCodePage;
using pool::SplitFields;
using Fields = std::vector<std::string>;

namespace {

// The list split a field at a time agrees with the whole split: counts,
// counts up to a bound, each field's text and bytes, and reads outside it.
void ExpectListMatches(std::string_view entry, TCodePage codePage, const Fields& fields)
{
    const pool::TFieldList list(entry, codePage);
    const auto n = static_cast<long long>(fields.size());
    for (long long most = 0; most <= n + 1; ++most)
        ASSERT_EQ(list.CountUpTo(most), std::min(most, n)) << "up to " << most;
    ASSERT_EQ(list.Count(), n);
    ASSERT_EQ(pool::CountFields(entry, codePage), n);
    for (long long i = n - 1; i >= 0; --i) { // backwards: every field already split
        ASSERT_EQ(list.Bytes(i), fields[static_cast<std::size_t>(i)]) << "field " << i;
        ASSERT_EQ(list.At(i), fields[static_cast<std::size_t>(i)]) << "field " << i;
    }
    EXPECT_THROW((void)list.At(n), pool::TListIndexError);
    EXPECT_THROW((void)list.Bytes(-1), pool::TListIndexError);
}

} // namespace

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
            ExpectListMatches(c.entry, codePage, c.fields);
        }
    }
}

// Random entries of separators, quotes and Shift-JIS lead bytes, long enough
// that fields run across the splitter's 16-byte steps, split as the rules
// worked out a character at a time say.
TEST(FieldSplitter, AgreesWithTheRulesCharacterByCharacter)
{
    const char* const units[] = {",", " ", "\t", "\"", "\"\"", "a", "bcdefghijklmnopqrstu", "\x83", "\x92\x8A", "\xE6\x8A\xBD",
        "\x81\x40", "\x83,", "\x83\"", "\x83 ", "\xE0"};
    std::mt19937 random(31);
    for (int round = 0; round < 3000; ++round) {
        std::string entry;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            entry += units[random() % std::size(units)];
        if (random() % 8 == 0)
            entry.insert(random() % (entry.size() + 1), 1, '\0');
        for (const TCodePage codePage : {TCodePage::Cp932, TCodePage::Utf8}) {
            SCOPED_TRACE(testing::PrintToString(entry) + (codePage == TCodePage::Cp932 ? " in CP932" : " in UTF-8"));
            const Fields fields = support::ReferenceFields(entry, codePage);
            ASSERT_EQ(SplitFields(entry, codePage), fields);
            ExpectListMatches(entry, codePage, fields);
        }
    }
}

// The entry drawn last outlives the text it was cut from when it keeps its
// bytes, and so does a copy of it.
TEST(FieldSplitter, KeptOrCopiedListsOutliveTheirText)
{
    std::string text = "\"Smith, \"\"Jr.\"\"\",b,c";
    pool::TFieldList list(text, TCodePage::Utf8);
    EXPECT_EQ(list.At(0), "Smith, \"Jr.\"");
    pool::TFieldList copy = list;
    pool::TFieldList kept(text, TCodePage::Utf8);
    kept.Keep();
    pool::TFieldList moved = std::move(kept);
    // Short enough to sit inside the string that keeps it, which moves it.
    std::string shortText = "p,q";
    pool::TFieldList shortKept(shortText, TCodePage::Utf8);
    shortKept.Keep();
    const pool::TFieldList shortMoved = std::move(shortKept);
    text.assign(text.size(), 'x');
    shortText.assign(shortText.size(), 'x');
    for (const pool::TFieldList* fields : {&copy, &moved}) {
        ASSERT_EQ(fields->Count(), 3);
        EXPECT_EQ(fields->Bytes(0), "Smith, \"Jr.\"");
        EXPECT_EQ(fields->At(1), "b");
        EXPECT_EQ(fields->Bytes(2), "c");
    }
    EXPECT_EQ(shortMoved.Bytes(0), "p");
    EXPECT_EQ(shortMoved.Bytes(1), "q");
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
