// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads that do not hand over the file the way its size promised: short
// pieces, interruptions, a file cut or grown while being read, a failing disk.

#include "EntryText.h"
#include "PoolHook.h"
#include "ReferenceLines.h"
#include "TempDir.h"
#include "pool/EntryPool.h"
#include "pool/Errors.h"
#include "pool/FileReader.h"
#include "pool/LineSplitter.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace {

// Serves `content` (which may differ from the file on disk) through the read
// seam, `piece(call, count)` bytes at a time; a negative piece fails the call
// with that errno.
class ScriptedRead {
public:
    ScriptedRead(std::string content, std::function<long(int call, std::size_t count)> piece)
        : content_(std::move(content)), piece_(std::move(piece))
    {
    }

    // The returned function holds a pointer to this object, so the ScriptedRead must outlive its
    // use. The position and call count live here and carry on from one call to the next.
    pool::TReadFunction Function()
    {
        return [this](int, void* buffer, std::size_t count) -> ssize_t {
            // The call number goes up before the outcome is known, so a failed call also moves the
            // script on. With 333 bytes on even calls and EINTR on odd ones, call 0 delivers, call
            // 1 fails and call 2 delivers the next 333. A failure leaves offset_ alone, so no
            // bytes are lost.
            const long want = piece_(calls_++, count);
            if (want < 0) {
                errno = static_cast<int>(-want);
                return -1;
            }
            // The caller's buffer and the rest of the content both limit a piece: asked for 4093
            // with 100 left, it gives 100. At the end n is 0, which is how read() reports end of
            // file.
            const std::size_t n = std::min({static_cast<std::size_t>(want), count, content_.size() - offset_});
            std::memcpy(buffer, content_.data() + offset_, n);
            offset_ += n;
            return static_cast<ssize_t>(n);
        };
    }
    int Calls() const { return calls_; }

private:
    std::string content_;
    std::function<long(int, std::size_t)> piece_;
    std::size_t offset_ = 0;
    int calls_ = 0;
};

// Lines "e0" to "e<n-1>", one field each, so a drawn field names its line.
std::string NumberedLines(int n, const char* breakBytes)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "e" + std::to_string(i) + breakBytes;
    return text;
}

// Draws the pool dry; every entry must come out once and only once.
std::multiset<std::string> DrawAll(pool::TEntryPool& pool)
{
    // A multiset keeps repeats, so an entry drawn twice shows up as a difference instead of
    // vanishing.
    std::multiset<std::string> drawn;
    while (pool.Draw())
        drawn.insert(pool.Fields().Count() > 0 ? pool.Fields().At(0) : std::string());
    return drawn;
}

std::multiset<std::string> EntriesOf(std::string_view text)
{
    // Whole lines are compared with the first fields from DrawAll, which works only while the
    // served texts have one field per line.
    const std::vector<std::string> lines = pool::SplitLines(text);
    return std::multiset<std::string>(lines.begin(), lines.end());
}

TEST(ShortRead, PoolGetsWhatTheReadsDelivered)
{
    const std::string onDisk = NumberedLines(3000, "\r\n");
    // onDisk has 19890 bytes, so this keeps 9948 and stops right after "e1579", before its line
    // break. The last entry therefore has no break to end it.
    const std::string half = onDisk.substr(0, onDisk.size() / 2 + 3); // ends mid-line
    // The added part starts at byte 6630 of its own text, which is the start of "e1290". The names
    // e1290 to e2999 thus occur twice, and the breaks change from CR LF to LF on the way.
    const std::string grown = onDisk + NumberedLines(40000, "\n").substr(onDisk.size() / 3);
    // The first 1000 bytes are exactly the lines e0 to e184. Served 100 bytes at a time, the 0x00
    // is the first byte of the eleventh piece, and the pool must end there, without "after".
    const std::string withNul = onDisk.substr(0, 1000) + std::string(1, '\0') + "after\r\n";

    struct Case {
        const char* name;
        std::string served;
        std::function<long(int, std::size_t)> piece;
        std::string expected; // the text whose entries the pool must hold
    };
    const Case cases[] = {
        {"one byte per read", onDisk, [](int, std::size_t) { return 1L; }, onDisk},
        {"pieces of 1 to 7 bytes", onDisk, [](int call, std::size_t) { return 1L + call % 7; }, onDisk},
        {"interrupted, then whole", onDisk, [](int call, std::size_t count) { return call < 3 ? -long(EINTR) : long(count); }, onDisk},
        {"every other read interrupted", onDisk, [](int call, std::size_t) { return call % 2 ? -long(EINTR) : 333L; }, onDisk},
        {"cut short halfway", half, [](int, std::size_t count) { return long(count); }, half},
        {"grown to ten times its size", grown, [](int, std::size_t count) { return long(count); }, grown},
        {"grown, in small pieces", grown, [](int, std::size_t) { return 4093L; }, grown},
        {"a 0x00 in a later piece", withNul, [](int, std::size_t) { return 100L; }, onDisk.substr(0, 1000)},
        {"nothing at all", std::string(), [](int, std::size_t count) { return long(count); }, std::string()},
    };

    support::TempDir dir;
    const std::string path = dir.Write("entries.csv", onDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRead read(c.served, c.piece);
        pool::TEntryPool pool;
        pool.Seed(7);
        // The file at path is the full onDisk text in each case, so only the read function decides
        // what differs.
        ASSERT_NO_THROW(pool.Load(path, read.Function()));
        // The count has to be checked first, because DrawAll empties the pool.
        EXPECT_EQ(pool.Entries().Count(), support::CountLines(c.expected));
        EXPECT_EQ(DrawAll(pool), EntriesOf(c.expected));
    }
}

TEST(ShortRead, FailingReadEmptiesThePoolAndKeepsTheFields)
{
    const std::string onDisk = NumberedLines(500, "\n");
    struct Case {
        const char* name;
        std::function<long(int, std::size_t)> piece;
    };
    // In the second case four reads deliver 200 bytes before the error, and none of those lines
    // may stay in the pool. In the third, EINTR is worth a retry but ENOMEM ends the load.
    const Case cases[] = {
        {"fails at once", [](int, std::size_t) { return -long(EIO); }},
        {"fails after a few pieces", [](int call, std::size_t) { return call < 4 ? 50L : -long(EIO); }},
        {"interrupted, then fails", [](int call, std::size_t) { return call == 0 ? -long(EINTR) : -long(ENOMEM); }},
    };
    support::TempDir dir;
    const std::string path = dir.Write("entries.csv", onDisk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pool::TEntryPool pool;
        pool::TEntryPoolTestHook::SetEntries(pool, support::EntriesFromText("kept,fields\nother\n"));
        ASSERT_TRUE(pool.Draw());
        // Either entry may be drawn, with two fields or one, so the count is noted here. The other
        // entry is still in the pool, which gives the failed load something to empty.
        const long long fields = pool.Fields().Count();
        ScriptedRead read(onDisk, c.piece);
        try {
            pool.Load(path, read.Function());
            ADD_FAILURE() << "no error";
        } catch (const pool::TFileOpenError& error) {
            EXPECT_EQ(std::string(error.what()), "ファイル " + path + " は開けません");
        }
        EXPECT_EQ(pool.Entries().Count(), 0);
        EXPECT_EQ(pool.Fields().Count(), fields);
        EXPECT_FALSE(pool.Draw());
    }
}

} // namespace
