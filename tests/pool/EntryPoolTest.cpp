// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryPool.h"
#include "pool/Errors.h"

#include "pool/Simd.h"

#include "EntryText.h"
#include "PoolHook.h"
#include "ReferenceLines.h"
#include "ReferenceUtf8.h"
#include "TempDir.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <unistd.h>

using pool::TEntryList;
using support::TempDir;

namespace {

// Copies the entries out in index order, so an expectation on the result checks the texts and
// their order together, not just the count.
std::vector<std::string> Remaining(const TEntryList& list)
{
    std::vector<std::string> out;
    for (long long i = 0; i < list.Count(); ++i)
        out.emplace_back(list.At(i));
    return out;
}

// Passes only when f throws TListIndexError and the message carries the index in parentheses, such
// as (-1). The index argument serves the messages alone, so the caller has to use the same number
// inside f. A normal return is recorded as a failure, and an exception of another type leaves this
// function uncaught.
template <typename F>
void ExpectListIndexError(F&& f, long long index)
{
    try {
        f();
        ADD_FAILURE() << "no error for index " << index;
    } catch (const pool::TListIndexError& error) {
        EXPECT_STREQ(error.what(), ("リストのインデックスが範囲を超えています (" + std::to_string(index) + ")").c_str());
    }
}

} // namespace

// Each Take uses the positions left by the one before. Taking 1 from a to e removes b; 3 then
// means e, because the list is a, c, d, e, and 0 means a. That leaves c and d, which go in reverse
// order until the count is 0.
TEST(EntryList, DeletingClosesTheGapInFileOrder)
{
    TEntryList list = support::EntriesFromText("a\nb\nc\nd\ne\n");
    list.Take(1);
    EXPECT_EQ(Remaining(list), (std::vector<std::string>{"a", "c", "d", "e"}));
    list.Take(3);
    list.Take(0);
    EXPECT_EQ(Remaining(list), (std::vector<std::string>{"c", "d"}));
    list.Take(1);
    list.Take(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(EntryList, MatchesAPlainListUnderRandomDeletes)
{
    std::string text;
    std::vector<std::string> model;
    for (int i = 0; i < 1000; ++i) {
        model.push_back("entry" + std::to_string(i));
        // Every third entry ends in CR LF and the others in LF, so a CR left on an entry would
        // show in the comparison with the model.
        text += model.back() + (i % 3 == 0 ? "\r\n" : "\n");
    }
    TEntryList list = support::EntriesFromText(text);
    // A fixed start value makes the order of deletions the same on every run, so a failure can be
    // repeated.
    unsigned state = 12345;
    while (!model.empty()) {
        state = state * 1103515245u + 12345u;
        // The remainder by the current size keeps the index inside the shrinking list, and the
        // loop condition keeps that size from being zero.
        const auto index = static_cast<long long>(state % model.size());
        // Comparing before the deletion stops the test at the first index where list and model
        // part ways.
        ASSERT_EQ(list.At(index), model[static_cast<std::size_t>(index)]);
        list.Take(index);
        model.erase(model.begin() + index);
        ASSERT_EQ(list.Count(), static_cast<long long>(model.size()));
    }
}

// A list read a piece at a time, into the memory of the file loaded before,
// holds what one read of the bytes gives: lines, code page and fingerprint.
TEST(EntryList, LoadedInPiecesItHoldsWhatTheWholeTextGives)
{
    // One generator with a fixed seed makes both the texts and the read sizes below, so adding or
    // reordering cases changes the data of those that follow.
    std::mt19937 random(2026);
    // Whole units are appended until the size is reached, so the text may run a few bytes over,
    // but no character is cut in half. The broken ending in one case below is added on purpose.
    const auto text = [&](const char* const* units, std::size_t unitCount, std::size_t size) {
        std::string out;
        while (out.size() < size)
            out += units[random() % unitCount];
        return out;
    };
    const char* const utf8[] = {"\xE6\x8A\xBD", "\xF0\x9F\x8E\x89", "a", ",", "\r\n", "\n", "\r", "\xC3\xA9"};
    const char* const cp932[] = {"\x92\x8A", "\x91\x49", "b", "\r\n", "\r", "\n", "\x81\x40"};
    const char* const breaks[] = {"\r", "\n", "\r\n", "x"};
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Order matters here, because one list loads them all in turn. The empty file comes straight
    // after the largest one, so anything left over from the earlier load would show up as entries.
    const Case cases[] = {
        {"UTF-8", text(utf8, std::size(utf8), 5000)},
        {"Shift-JIS", text(cp932, std::size(cp932), 5000)},
        {"breaks only", text(breaks, std::size(breaks), 3000)},
        {"UTF-8 broken at the very end", text(utf8, std::size(utf8), 4000) + "\xE6\x8A"},
        {"a 0x00 midway", text(utf8, std::size(utf8), 2000) + std::string(1, '\0') + "after"},
        {"larger than a read", text(utf8, std::size(utf8), 600000)},
        {"empty", ""},
    };
    TempDir dir;
    const std::string path = dir.Path("data.csv");
    for (const pool::TSimd simd : {pool::TSimd::None, pool::TSimd::Avx2, pool::TSimd::Avx512}) {
        pool::LimitSimd(simd);
        TEntryList list; // one list for every load, as the pool keeps it
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", vector width " << static_cast<int>(simd));
            {
                // The stream is a temporary, flushed and closed at the end of this statement, so
                // the bytes are in the file before Load opens it.
                std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
            }
            // Hands over at most 700 bytes a call, so characters and CR LF pairs get split between
            // reads. The added 1 keeps the request from being zero, which would look like the end
            // of the file.
            list.Load(path, [&](int fd, void* buffer, std::size_t count) {
                return ::read(fd, buffer, std::min<std::size_t>(count, 1 + random() % 700));
            });
            // Code page and fingerprint are expected to cover only the bytes before the first
            // 0x00, while the file size below counts all of them.
            const std::string_view before = pool::TextBeforeNul(c.bytes);
            EXPECT_EQ(list.Encoding(), support::ReferenceUtf8(before) ? pool::TCodePage::Utf8 : pool::TCodePage::Cp932);
            EXPECT_EQ(list.Fingerprint(), pool::TFingerprint::Of(before.data(), before.size()));
            EXPECT_EQ(list.FileSize(), c.bytes.size());
            EXPECT_EQ(Remaining(list), support::ReferenceLines(c.bytes));
        }
    }
    pool::LimitSimd(pool::TSimd::Avx512);
}

TEST(EntryList, IndexOutsideTheListIsAnError)
{
    // Two entries make 2 the first index past the end, so the boundary itself is tested along with
    // a negative index and one further out.
    TEntryList list = support::EntriesFromText("a\nb\n");
    ExpectListIndexError([&] { list.At(2); }, 2);
    ExpectListIndexError([&] { list.At(-1); }, -1);
    ExpectListIndexError([&] { list.Take(5); }, 5);
    // A default-constructed field list holds nothing, so even index 0 is outside it.
    pool::TFieldList fields;
    ExpectListIndexError([&] { fields.At(0); }, 0);
}

TEST(EntryPool, DrawsEveryEntryOnceThenReportsEmpty)
{
    TempDir dir;
    // The last line has no break and "three" appears twice. Both must count as entries of their
    // own, which gives five.
    const std::string file = dir.Write("data.csv", "one\r\ntwo\r\nthree\r\nthree\r\nfive");
    pool::TEntryPool pool;
    pool.Seed(42);
    pool.Load(file);
    ASSERT_EQ(pool.Entries().Count(), 5);

    // A multiset ignores the order the seed produces but keeps duplicates; a plain set would hide
    // a lost "three".
    std::multiset<std::string> drawn;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(pool.Draw());
        ASSERT_EQ(pool.Fields().Count(), 1);
        drawn.insert(pool.Fields().At(0));
    }
    EXPECT_EQ(drawn, (std::multiset<std::string>{"five", "one", "three", "three", "two"}));
    EXPECT_FALSE(pool.Draw());
    EXPECT_EQ(pool.Fields().Count(), 1); // the last entry's fields stay

    // Loading the same file again brings back the drawn entries and, unlike the failed draw above,
    // clears the fields.
    pool.Load(file);
    EXPECT_EQ(pool.Entries().Count(), 5);
    EXPECT_EQ(pool.Fields().Count(), 0);
}

TEST(EntryPool, DrawTakesTheIndexTheGeneratorGives)
{
    pool::TEntryPool pool;
    pool::TEntryPoolTestHook::SetEntries(pool, support::EntriesFromText("e0\ne1\ne2\ne3\ne4\ne5\ne6\ne7\ne8\ne9\n"));
    // Seed 0 makes the generator's first value 346, and 346 mod 10 = 6 picks e6 from the full
    // list.
    pool.Seed(0);
    ASSERT_TRUE(pool.Draw());
    EXPECT_EQ(pool.Fields().At(0), "e6");
    // 13854878 mod 9 = 8: the last of the nine left once e6 is gone.
    ASSERT_TRUE(pool.Draw());
    EXPECT_EQ(pool.Fields().At(0), "e9");
}

TEST(EntryPool, FailedLoadEmptiesThePoolButKeepsTheFields)
{
    TempDir dir;
    pool::TEntryPool pool;
    pool.Load(dir.Write("data.csv", "a,b,c\nd\n"));
    pool.Seed(0);
    ASSERT_TRUE(pool.Draw());
    // The first entry has three fields and the second one, so whichever is drawn, the count is
    // above zero and a load that cleared the fields would be noticed.
    const long long fields = pool.Fields().Count();

    EXPECT_THROW(pool.Load(dir.Path("missing.csv")), pool::TFileOpenError);
    EXPECT_EQ(pool.Entries().Count(), 0);
    EXPECT_EQ(pool.Fields().Count(), fields);
}

TEST(EntryPool, EncodingFollowsTheFile)
{
    TempDir dir;
    pool::TEntryPool pool;
    // The first byte, 0x8E, cannot start a UTF-8 character, so the file has to be taken as CP932.
    pool.Load(dir.Write("sjis.csv", "\x8E\x52\x93\x63,\x91\xBE\x98\x59\n"));
    EXPECT_EQ(pool.Entries().Encoding(), pool::TCodePage::Cp932);
    ASSERT_TRUE(pool.Draw());
    EXPECT_EQ(pool.FieldsEncoding(), pool::TCodePage::Cp932);
    EXPECT_EQ(pool.Fields().Count(), 2);

    pool.Load(dir.Write("utf8.csv", "\xEF\xBB\xBF\xE5\xB1\xB1\xE7\x94\xB0,x\n"));
    EXPECT_EQ(pool.Entries().Encoding(), pool::TCodePage::Utf8);
    // The byte-order mark stays in the first entry.
    EXPECT_EQ(pool.Entries().At(0).substr(0, 3), "\xEF\xBB\xBF");
}
