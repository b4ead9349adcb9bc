// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/PrizeList.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using support::TempDir;
using namespace std::string_literals;

namespace {

struct Tier {
    std::uint32_t count;
    std::string text;
    std::size_t line;
    std::uint32_t perPress = 1;
    // Compares member by member, so one EXPECT_EQ on two vectors checks the order of the tiers as
    // well as each count, text, line number and batch size.
    bool operator==(const Tier&) const = default;
};

// Keeps the list's own order, which is the order of the lines in the file and the order the prizes
// are drawn in.
std::vector<Tier> TiersOf(const pool::TPrizeList& list)
{
    std::vector<Tier> tiers;
    for (const pool::TPrizeTier& tier : list.Tiers())
        tiers.push_back({tier.Count, tier.Text, tier.Line, tier.PerPress});
    return tiers;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Tier. {50, "x", 1, 10} prints as "50/10,x @1"; without it a failed comparison would dump raw
// bytes.
void PrintTo(const Tier& tier, std::ostream* out)
{
    *out << tier.count << "/" << tier.perPress << "," << tier.text << " @" << tier.line;
}

} // namespace

TEST(PrizeList, ReadsTiersTopDownByTheDataFileRules)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<Tier> tiers;
        // Only the CP932 case sets this. Its expected text is the same bytes as its input, so tier
        // names stay in the file's encoding and are not converted.
        pool::TCodePage encoding = pool::TCodePage::Utf8;
    };
    const std::vector<Case> cases = {
        {"one a line, CR LF", "10,７等　コーヒーメーカー\r\n5,６等 商品券\r\n1,特賞\r\n",
            {{10, "７等　コーヒーメーカー", 1}, {5, "６等 商品券", 2}, {1, "特賞", 3}}},
        {"blank and blank-only lines skipped, numbered as the file",
            "\n1,a\r\n  \t\r\n\r\n2,b", {{1, "a", 2}, {2, "b", 5}}},
        {"quotes keep commas, blanks and doubled quotes", "3,\"A, \"\"B\"\" C\"\n", {{3, "A, \"B\" C", 1}}},
        {"blanks around fields and leading zeros", "  007 , 賞  \n", {{7, "賞", 1}}},
        {"an unquoted name cut at blanks and commas reads as one",
            "2,温泉 旅行,ペア\n", {{2, "温泉 旅行 ペア", 1}}},
        {"lone CR breaks and nothing after a 0x00", "1,a\r2,b\r\0" "3,c\n"s, {{1, "a", 1}, {2, "b", 2}}},
        {"CP932: a trail byte 0x5C or 0x2C stays in its character",
            "1,\x95\x5C\x8F\xDC\n2,\x83\x65\x83\x2C\n", {{1, "\x95\x5C\x8F\xDC", 1}, {2, "\x83\x65\x83\x2C", 2}},
            pool::TCodePage::Cp932},
        {"the largest count", "4294967295,x\n", {{4294967295u, "x", 1}}},
        {"so many at a press after a slash, more than the tier too",
            "50/10,７等　コーヒーメーカー\n3/5,賞\n1/1,特賞\n007/002,x\n",
            {{50, "７等　コーヒーメーカー", 1, 10}, {3, "賞", 2, 5}, {1, "特賞", 3, 1}, {7, "x", 4, 2}}},
        {"a prize of several fields stays one prize, one at a press", "3,商品券,5000\n", {{3, "商品券 5000", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const pool::TPrizeList list = pool::TPrizeList::Parse(c.text, "prizes.csv");
        EXPECT_EQ(TiersOf(list), c.tiers);
        EXPECT_EQ(list.Encoding(), c.encoding);
        // Held in 64 bits because one tier alone may have 4294967295 prizes. The batch size does
        // not multiply: 50/10, 3/5, 1/1 and 7/2 make 61 prizes.
        std::uint64_t total = 0;
        for (const Tier& tier : c.tiers)
            total += tier.count;
        EXPECT_EQ(list.Total(), total);
    }
}

TEST(PrizeList, ABrokenLineIsRefusedNamingFileAndLine)
{
    struct Case {
        std::string text;
        // Counted from 1; 0 means that no single line is at fault, and the message then names only
        // the file.
        std::size_t line;
        std::string message;
    };
    const std::string count = "の個数は 1 以上の整数ではありません";
    const std::string name = "に賞品名がありません";
    const std::string batch = "の一度に引く数は 1 以上の整数ではありません";
    // The first slash ends the count, and all that follows up to the comma is the batch size:
    // "5/2/1" has a good count 5 and a bad batch "2/1", while "/10" has an empty count. 4294967296
    // is one more than 32 bits can hold. The text starting with 0x00 ends before its first tier,
    // so it counts as an empty list.
    const std::vector<Case> cases = {
        {"0,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"1,a\n\n-1,賞\n", 3, "賞品リスト /p/prizes.csv の 3 行目" + count},
        {"+1,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"1.5,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"十,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"１０,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"4294967296,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"特賞,1\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"/10,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"0/10,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + count},
        {"5/,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"1,a\n5/0,賞\n", 2, "賞品リスト /p/prizes.csv の 2 行目" + batch},
        {"5/-1,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5/+1,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5/2.5,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5/２,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5/2/1,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5//2,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"5/4294967296,賞\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + batch},
        {"1,a\r\n2\r\n", 2, "賞品リスト /p/prizes.csv の 2 行目" + name},
        {"2,\"\"\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + name},
        {"2,,\n", 1, "賞品リスト /p/prizes.csv の 1 行目" + name},
        {"", 0, "賞品リスト /p/prizes.csv に賞品がありません"},
        {"\r\n \r\n", 0, "賞品リスト /p/prizes.csv に賞品がありません"},
        {"\0" "1,a\n"s, 0, "賞品リスト /p/prizes.csv に賞品がありません"},
    };
    for (const Case& c : cases) {
        // Printed with escapes, so that line breaks and the zero byte can be told apart in the
        // trace.
        SCOPED_TRACE(testing::PrintToString(c.text));
        try {
            pool::TPrizeList::Parse(c.text, "/p/prizes.csv");
            ADD_FAILURE() << "accepted";
        } catch (const pool::TPrizeListError& error) {
            EXPECT_EQ(error.what(), c.message);
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.FileName(), "/p/prizes.csv");
        }
    }
}

TEST(PrizeList, IsFoundBesideTheDataFileAndFingerprintedAsOne)
{
    TempDir dir;
    // The same bytes go into both files, so that their fingerprints can be compared below.
    const std::string text = "3,賞\r\n";
    const std::string data = dir.Write("data.csv", text);
    EXPECT_EQ(pool::TPrizeList::PathBeside(data), dir.Path("prizes.csv"));
    // A bare file name has no folder to keep, and the result must not gain one.
    EXPECT_EQ(pool::TPrizeList::PathBeside("data.csv"), "prizes.csv");
    EXPECT_FALSE(pool::TPrizeList::LoadBeside(data)) << "no list: a draw without prizes";

    // The zero byte and the 13 characters after it are the 14 bytes added to the file size below;
    // the fingerprint leaves them out.
    dir.Write("prizes.csv", text + std::string(1, '\0') + "after the end");
    const std::optional<pool::TPrizeList> list = pool::TPrizeList::LoadBeside(data);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Total(), 3u);
    pool::TEntryPool pool;
    pool.Load(data);
    EXPECT_EQ(list->Fingerprint(), pool.Fingerprint()) << "the bytes up to the 0x00, as a data file";
    EXPECT_EQ(list->FileSize(), text.size() + 14) << "the file's own size";

    // Something by that name that cannot be read is an error, not "no list".
    std::filesystem::remove(dir.Path("prizes.csv"));
    // A dangling link: the name exists but its target does not, so a check that follows links
    // would take it for a missing list. The second round puts a directory in its place.
    std::filesystem::create_symlink(dir.Path("nowhere.csv"), dir.Path("prizes.csv"));
    for (int i = 0; i < 2; ++i) {
        try {
            pool::TPrizeList::LoadBeside(data);
            ADD_FAILURE() << "loaded";
        } catch (const pool::TPrizeListError& error) {
            EXPECT_EQ(error.what(), "賞品リスト " + dir.Path("prizes.csv") + " は開けません");
            EXPECT_EQ(error.Line(), 0u);
        }
        // Removes the link itself, not what it points to, which frees the name for the directory.
        std::filesystem::remove(dir.Path("prizes.csv"));
        std::filesystem::create_directory(dir.Path("prizes.csv"));
    }
}

namespace {

// Six prizes in all, tier 0 with three, tier 1 with two and tier 2 with one. The expected slots
// and remaining counts in the sequence tests rest on these numbers.
pool::TPrizeList ThreeTiers()
{
    return pool::TPrizeList::Parse("3,７等\n2,６等\n1,特賞\n", "prizes.csv");
}

// The slot as "tier:number/count", or "-" for none.
std::string Describe(const std::optional<pool::TPrizeSlot>& slot)
{
    // The tier is an index from 0 but the position counts from 1, so "1:2/2" is the second prize
    // of the second tier.
    return slot ? std::to_string(slot->Tier) + ":" + slot->Position() : "-";
}

} // namespace

// A script of draws (d), further draws of a press's batch (b) and voids (v), with the prize each draw is for and
// what the next draw would be for after the whole script.
TEST(PrizeSequence, DrawsTakeThePrizesInOrderAndAVoidGivesOneBack)
{
    struct Case {
        std::string script;
        std::vector<std::string> drawnFor; // one per d
        std::string next;
        std::vector<std::uint32_t> remaining;
    };
    // In "dbvdvv" the first void takes back the batch's second prize, 0:2/3, and the next d draws
    // it again. That d starts a new press, so only one of the last two voids counts: 0:1/3 stays
    // given and 0:2/3 is next.
    const std::vector<Case> cases = {
        {"", {}, "0:1/3", {3, 2, 1}},
        {"ddd", {"0:1/3", "0:2/3", "0:3/3"}, "1:1/2", {0, 2, 1}},
        {"dvd", {"0:1/3", "0:1/3"}, "0:2/3", {2, 2, 1}},
        {"dddvd", {"0:1/3", "0:2/3", "0:3/3", "0:3/3"}, "1:1/2", {0, 2, 1}},
        {"dvvd", {"0:1/3", "0:1/3"}, "0:2/3", {2, 2, 1}}, // a second void of one draw gives nothing back
        {"v", {}, "0:1/3", {3, 2, 1}},
        // Each of a batch can be given back, and no more than the batch.
        {"dbbvvvv", {"0:1/3", "0:2/3", "0:3/3"}, "0:1/3", {3, 2, 1}},
        {"dbbvbvv", {"0:1/3", "0:2/3", "0:3/3", "0:3/3"}, "0:2/3", {2, 2, 1}},
        // A batch may run past its tier; a draw alone starts afresh.
        {"dbbbvd", {"0:1/3", "0:2/3", "0:3/3", "1:1/2", "1:1/2"}, "1:2/2", {0, 1, 1}},
        {"dbvdvv", {"0:1/3", "0:2/3", "0:2/3"}, "0:2/3", {2, 2, 1}},
        {"dddddd", {"0:1/3", "0:2/3", "0:3/3", "1:1/2", "1:2/2", "2:1/1"}, "-", {0, 0, 0}},
        {"ddddddvd", {"0:1/3", "0:2/3", "0:3/3", "1:1/2", "1:2/2", "2:1/1", "2:1/1"}, "-", {0, 0, 0}},
        {"ddddddd", {"0:1/3", "0:2/3", "0:3/3", "1:1/2", "1:2/2", "2:1/1", "-"}, "-", {0, 0, 0}},
        // A press past the end takes nothing: a void then still gives back the last prize.
        {"dddddddv", {"0:1/3", "0:2/3", "0:3/3", "1:1/2", "1:2/2", "2:1/1", "-"}, "2:1/1", {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        pool::TPrizeSequence sequence(ThreeTiers());
        // Both d and b add an entry, a void adds none: "dbbvvvv" gives three.
        std::vector<std::string> drawnFor;
        for (const char step : c.script) {
            if (step == 'd')
                drawnFor.push_back(Describe(sequence.Take()));
            else if (step == 'b')
                drawnFor.push_back(Describe(sequence.TakeInBatch()));
            else
                sequence.GiveBack();
        }
        EXPECT_EQ(drawnFor, c.drawnFor);
        EXPECT_EQ(Describe(sequence.Next()), c.next);
        EXPECT_EQ(sequence.Exhausted(), c.next == "-");
        std::vector<std::uint32_t> remaining;
        for (std::size_t tier = 0; tier < 3; ++tier)
            remaining.push_back(sequence.Remaining(tier));
        EXPECT_EQ(remaining, c.remaining);
    }
}

TEST(PrizeSequence, ResumesFromTheNumberOfPrizesGiven)
{
    // The number given is used up tier by tier: 5 passes the three and the two and lands on 2:1/1.
    // Numbers above the six prizes count as six, with nothing left to draw.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0:1/3"}, {2, "0:3/3"}, {3, "1:1/2"}, {5, "2:1/1"}, {6, "-"}, {99, "-"},
    };
    for (const auto& [given, next] : cases) {
        SCOPED_TRACE(given);
        pool::TPrizeSequence sequence(ThreeTiers(), given);
        EXPECT_EQ(Describe(sequence.Next()), next);
        EXPECT_EQ(sequence.Given(), std::min<std::uint64_t>(given, 6));
        EXPECT_FALSE(sequence.GiveBack()) << "the draw before a resume is not the one on the stage";
        EXPECT_EQ(Describe(sequence.Next()), next);
    }
    // Four given is all of tier 0 and one of tier 1. Given in the slot is the number before this
    // draw, so 4 and not 5. This time a draw was made after the resume, so it can be given back.
    pool::TPrizeSequence sequence(ThreeTiers(), 4);
    const std::optional<pool::TPrizeSlot> slot = sequence.Take();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->Given, 4u);
    EXPECT_EQ(slot->OfTier, 2u);
    EXPECT_TRUE(sequence.GiveBack());
    EXPECT_EQ(Describe(sequence.Next()), "1:2/2");
}

// The sample shipped for a prize draw loads, and leaves some people without
// a prize, as a real party would.
TEST(PrizeList, TheExampleLoadsWithFewerPrizesThanPeople)
{
    const std::string folder = std::string(TESSARAN_SOURCE_DIR) + "/examples/prizes";
    const std::optional<pool::TPrizeList> list = pool::TPrizeList::LoadBeside(folder + "/data.csv");
    // Must stop the test here, since the list is dereferenced below.
    ASSERT_TRUE(list);
    pool::TEntryPool people;
    people.Load(folder + "/data.csv");
    EXPECT_GT(list->Tiers().size(), 3u);
    EXPECT_LT(list->Total(), static_cast<std::uint64_t>(people.Entries().Count()));
    // Tiers keep the file's order, so the last line of the list is the last prize drawn.
    EXPECT_EQ(list->Tiers().back().Count, 1u) << "the grand prize, drawn last";
    EXPECT_GT(list->Tiers().front().PerPress, 1u) << "a tier drawn several at a press";
    EXPECT_EQ(list->Tiers().back().PerPress, 1u) << "the grand prize field by field";
}
