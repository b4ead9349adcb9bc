// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryPool.h"
#include "pool/PrizeList.h"
#include "record/Record.h"
#include "record/RecordFolder.h"
#include "record/RecordFormat.h"
#include "record/RecordSources.h"

#include "RunKilled.h"
#include "TempDir.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using support::RunKilled;
using support::TempDir;
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

// Reads the file as raw bytes, so CR, NUL and the byte order mark reach the comparisons unchanged.
// A file that cannot be opened gives an empty string, which shows up as a mismatch rather than as
// an error here.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory iteration has no defined order, so the names are sorted before they are compared with
// fixed lists. The error_code overload turns a missing folder into an empty list instead of an
// exception, and tests use that to show that no record exists yet.
std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The fields the stage shows of the entry drawn last (UTF-8 data files only).
std::vector<std::string> Shown(const pool::TEntryPool& pool)
{
    // Stops at four fields because a record has the columns "field 1" to "field 4". An entry with
    // five fields, such as the first one of ThreeEntries, loses its last field here, and one with
    // fewer is not padded.
    std::vector<std::string> fields;
    for (long long i = 0; i < pool.Fields().Count() && i < 4; ++i)
        fields.push_back(pool.Fields().At(i));
    return fields;
}

// Draws every entry of a loaded pool, recording those with fields as the
// window does.
std::vector<std::uint64_t> DrawAll(pool::TEntryPool& pool, record::TRecordWriter* writer = nullptr)
{
    // The returned lines and the recorded rows can differ in number: a blank line is drawn and
    // returned but has no fields, so it is not appended. ThreeEntries gives 4 lines here and 3
    // rows in the record.
    std::vector<std::uint64_t> lines;
    while (pool.Draw()) {
        lines.push_back(pool.DrawnLine());
        if (writer != nullptr && pool.Fields().Count() > 0)
            writer->Append(pool.DrawnLine(), Shown(pool));
    }
    return lines;
}

// Call this only after the pool has loaded the same path: the size and fingerprint come from the
// pool, while the path is taken from the caller and not checked against it.
record::TRecordSource SourceOf(const pool::TEntryPool& pool, const std::string& path)
{
    return {path, pool.FileSize(), pool.Fingerprint().Hex()};
}

// A writer into a private folder whose warnings are collected, on a fixed clock.
struct TestWriter {
    // The Warn callback captures this, so a TestWriter has to stay where it was constructed; a
    // copied or moved one would still report into the old object. The clock value 1797242733 is
    // 10:05:33 UTC on 2026-12-14, which is 19:05:33 in the zone the fixture sets.
    explicit TestWriter(const std::string& folder, bool enabled = true)
        : writer({.Enabled = enabled,
            .Folder = folder,
            .Warn = [this](const std::string& message) { warnings.push_back(message); },
            .Now = [] { return std::time_t{1797242733}; }})
    {
    }
    // Declared before the writer so that it is constructed first and destroyed last. The writer's
    // callback therefore has a live vector to push into for the writer's whole lifetime.
    std::vector<std::string> warnings;
    record::TRecordWriter writer;
};

} // namespace

// The line a drawn entry came from, counted the way the loader cuts lines.
TEST(DrawnLine, FollowsTheLineRules)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::map<std::uint64_t, std::string> entries; // line number -> entry
    };
    const std::vector<Case> cases = {
        {"a\nb\nc"s, {{1, "a"}, {2, "b"}, {3, "c"}}},
        {"a\r\nb\r\nc\r\n"s, {{1, "a"}, {2, "b"}, {3, "c"}}},
        {"a\rb\rc\r"s, {{1, "a"}, {2, "b"}, {3, "c"}}},
        {"a\nb\rc\r\nd"s, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}}},
        {"a\r\n\r\nb"s, {{1, "a"}, {2, ""}, {3, "b"}}},
        {"a\n\rb"s, {{1, "a"}, {2, ""}, {3, "b"}}},
        {"a\r\r\nb"s, {{1, "a"}, {2, ""}, {3, "b"}}},
        {"\n\nx\n\n"s, {{1, ""}, {2, ""}, {3, "x"}, {4, ""}}},
        {"a\nb\0c\nd"s, {{1, "a"}, {2, "b"}}},
        {"\"c\r\nd\",e"s, {{1, "\"c"}, {2, "d\",e"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        TempDir dir;
        pool::TEntryPool pool;
        pool.Seed(7);
        pool.Load(dir.Write("data.csv", c.text));
        // Drawn in random order, each entry must map back to its own line.
        std::map<std::uint64_t, std::string> drawn;
        // Draws exactly as many entries as expected. The check after the loop that one more draw
        // fails then catches surplus entries, and the duplicate check inside catches a line that
        // comes up twice.
        for (std::size_t left = c.entries.size(); left > 0; --left) {
            ASSERT_TRUE(pool.Draw());
            const auto expected = c.entries.find(pool.DrawnLine());
            ASSERT_NE(expected, c.entries.end()) << "no line " << pool.DrawnLine();
            // Loading the expected line alone in a file of its own lets the loader split it into
            // fields, so the table can hold raw line text instead of lists of cells. Both sides
            // then go through the same splitting, and only the mapping from entry to line is under
            // test.
            pool::TEntryPool alone;
            alone.Load(dir.Write("alone.csv", expected->second + "\n"));
            ASSERT_TRUE(alone.Draw());
            std::vector<std::string> fields, aloneFields;
            for (long long i = 0; i < pool.Fields().Count(); ++i)
                fields.push_back(pool.Fields().At(i));
            for (long long i = 0; i < alone.Fields().Count(); ++i)
                aloneFields.push_back(alone.Fields().At(i));
            EXPECT_EQ(fields, aloneFields) << "line " << pool.DrawnLine();
            EXPECT_TRUE(drawn.emplace(pool.DrawnLine(), expected->second).second) << "line " << pool.DrawnLine() << " twice";
        }
        EXPECT_FALSE(pool.Draw());
        EXPECT_EQ(drawn, c.entries);
    }
}

namespace {

// Records in a private folder, on a clock fixed at 2026-12-14 19:05:33 in a
// zone nine hours ahead of UTC.
class RecordTest : public testing::Test {
protected:
    RecordTest()
    {
        const char* tz = std::getenv("TZ");
        // The value is copied into a string before setenv runs, because the pointer from getenv
        // may no longer be valid once the environment changes. In the POSIX form of TZ the sign is
        // reversed: "JST-9" means nine hours ahead of UTC, hence the +09:00 in the expected times.
        savedTz_ = tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
    }
    ~RecordTest() override
    {
        // TZ belongs to the whole process, so it is put back for the tests that run later. A
        // variable that was unset is unset again rather than set to an empty string, since the two
        // can mean different zones.
        if (savedTz_)
            ::setenv("TZ", savedTz_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

    // The fixture does not create this folder. The writer has to make it together with its
    // parents, which is why tests can check that it is absent before the first draw and which
    // permissions it gets.
    std::string Folder() const { return dir.Path("state/tessaran/records"); }

    // Loads a data file and starts its record, as a load in the window does.
    void Load(pool::TEntryPool& pool, record::TRecordWriter& writer, const std::string& path) const
    {
        // The pool must load first: SourceOf reads the size and fingerprint of what was loaded,
        // and a record started earlier would describe the previous contents.
        pool.Load(path);
        writer.Start(SourceOf(pool, path));
    }

    TempDir dir;

private:
    std::optional<std::string> savedTz_;
};

std::string ThreeEntries()
{
    // Four lines, of which the third is blank, so three entries have fields. The first has five
    // fields, one more than is recorded, and the second holds a comma and doubled quotes, so both
    // reading and writing have to handle quoting.
    return "山田,太郎,営業部,一等,補欠\n\"Smith, Jr.\",\"say \"\"hi\"\"\"\n\nlast\n";
}

} // namespace

TEST_F(RecordTest, WritesTheHeaderAndOneRowPerEntryShown)
{
    const std::string data = dir.Write("data.csv", ThreeEntries());
    TestWriter test(Folder());
    pool::TEntryPool pool;
    pool.Seed(0);
    Load(pool, test.writer, data);
    // Start only remembers the source; the folder and the file appear with the first Append. A
    // load that is never drawn from therefore leaves no file behind.
    EXPECT_TRUE(Files(Folder()).empty()) << "no file before the first draw";

    test.writer.Append(3, {"Smith, Jr.", "say \"hi\""});
    test.writer.Append(1, {"山田", "太郎", "営業部", "一等"});
    const std::string name = "2026-12-14_19-05-33_data.csv.record.csv";
    ASSERT_EQ(Files(Folder()), std::vector<std::string>{name});
    EXPECT_EQ(test.writer.Path(), Folder() + "/" + name);
    // The whole file is compared byte for byte, because later runs must be able to read it. Each
    // cell except the version number is quoted, inner quotes are doubled and rows end in a plain
    // LF. Without a prize the prize cell is still written, as "", and the row with two fields
    // stops there instead of being padded to four.
    EXPECT_EQ(ReadAll(test.writer.Path()),
        "\xEF\xBB\xBF\"Tessaran draw record\",2\n"
        "\"data file\",\"" + data + "\"\n"
        "\"size\",\"" + std::to_string(ThreeEntries().size()) + "\"\n"
        "\"xxh3-128\",\"" + pool.Fingerprint().Hex() + "\"\n"
        "\"loaded\",\"2026-12-14T19:05:33+09:00\"\n"
        "\"order\",\"time\",\"line\",\"prize\",\"field 1\",\"field 2\",\"field 3\",\"field 4\"\n"
        "\"1\",\"2026-12-14T19:05:33+09:00\",\"3\",\"\",\"Smith, Jr.\",\"say \"\"hi\"\"\"\n"
        "\"2\",\"2026-12-14T19:05:33+09:00\",\"1\",\"\",\"山田\",\"太郎\",\"営業部\",\"一等\"\n");
    EXPECT_TRUE(test.warnings.empty());

    const record::TRecord read = record::ReadRecord(test.writer.Path());
    EXPECT_EQ(read.Source.DataFile, data);
    EXPECT_EQ(read.Source.Size, ThreeEntries().size());
    EXPECT_EQ(read.Source.Fingerprint, pool.Fingerprint().Hex());
    ASSERT_EQ(read.Rows.size(), 2u);
    EXPECT_EQ(read.Rows[0].Line, 3u);
    EXPECT_EQ(read.Rows[0].Fields, (std::vector<std::string>{"Smith, Jr.", "say \"hi\""}));
    EXPECT_EQ(read.Rows[1].Order, 2u);
    EXPECT_EQ(read.Rows[1].Fields[3], "一等");
}

TEST_F(RecordTest, FolderIsPrivateFileIsPrivateAndEachLoadGetsItsOwnFile)
{
    const std::string data = dir.Write("data.csv", ThreeEntries());
    TestWriter test(Folder());
    pool::TEntryPool pool;
    Load(pool, test.writer, data);
    Load(pool, test.writer, data); // a load without a draw leaves nothing
    DrawAll(pool, &test.writer);
    Load(pool, test.writer, data); // the same second: a second file beside the first
    DrawAll(pool, &test.writer);

    // The second record of the same second gets "-2" after its time instead of overwriting the
    // first. It comes first in this list because '-' sorts before '_' in ASCII.
    EXPECT_EQ(Files(Folder()), (std::vector<std::string>{"2026-12-14_19-05-33-2_data.csv.record.csv",
                                   "2026-12-14_19-05-33_data.csv.record.csv"}));
    struct stat info {};
    // Both levels that the writer created are checked, since a private folder under an open parent
    // would not meet the rule. The mask 07777 drops the file type bits from st_mode and keeps the
    // permission, setuid, setgid and sticky bits.
    for (const std::string& folder : {dir.Path("state/tessaran"), Folder()}) {
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
    ASSERT_EQ(::stat(test.writer.Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(record::ReadRecord(test.writer.Path()).Rows.size(), 3u);
}

TEST_F(RecordTest, ALastRowCutOffAnywhereIsLeftOut)
{
    const std::string data = dir.Write("data.csv", ThreeEntries());
    TestWriter test(Folder());
    pool::TEntryPool pool;
    Load(pool, test.writer, data);
    DrawAll(pool, &test.writer);
    const std::string whole = ReadAll(test.writer.Path());
    const record::TRecord full = record::ParseRecord(whole, "r");
    ASSERT_EQ(full.Rows.size(), 3u);
    EXPECT_EQ(full.ValidLength, whole.size());

    // Every length the file could have had when the power went, and the same
    // with the missing bytes read back as zeros.
    const std::size_t headerEnd = whole.find("\"order\"");
    // The first byte after the column row. Cuts begin here because a header is not allowed to be
    // incomplete; only the rows after it may end early.
    const std::size_t body = whole.find('\n', headerEnd) + 1;
    for (std::size_t cut = body; cut <= whole.size(); ++cut) {
        for (const bool zeros : {false, true}) {
            SCOPED_TRACE("cut at " + std::to_string(cut) + (zeros ? " then zeros" : ""));
            std::string text = whole.substr(0, cut);
            // Fills the text back up to its full length, as when the size of a file reached the
            // disk but its last data did not. At the last cut nothing is missing, and both
            // variants are the whole record.
            if (zeros)
                text.append(whole.size() - cut, '\0');
            const record::TRecord read = record::ParseRecord(text, "r");
            // A row counts only once its LF is there, so the number of line ends before the cut is
            // the number of rows to expect. This holds because no field in this data contains a
            // line end of its own. A cut just before an LF loses that row even though all its
            // cells are present.
            const std::size_t whole_rows = static_cast<std::size_t>(std::count(whole.begin() + static_cast<long>(body),
                whole.begin() + static_cast<long>(cut), '\n'));
            ASSERT_EQ(read.Rows.size(), whole_rows);
            // ValidLength is the offset just past the last LF before the cut, and zeros after it
            // do not count. The cut is at least the header's length, so cut - 1 cannot wrap
            // around.
            EXPECT_EQ(read.ValidLength, whole.rfind('\n', cut - 1) + 1);
            for (std::size_t i = 0; i < read.Rows.size(); ++i)
                EXPECT_EQ(read.Rows[i].Fields, full.Rows[i].Fields);
        }
    }
}

TEST_F(RecordTest, WhatIsNotARecordIsRefused)
{
    const std::string header = "\"Tessaran draw record\",1\n\"data file\",\"/d.csv\"\n\"size\",\"4\"\n"
                               "\"xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n\"loaded\",\"t\"\n"
                               "\"order\",\"time\",\"line\",\"field 1\"\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // Each text breaks one rule of the format, and the rows that are wrong end in LF. That makes
    // them refused rather than dropped: only an unfinished last row is forgiven. Orders must run
    // 1, 2, 3 without a gap, lines count from 1, and a version 1 header relabelled as version 2
    // fails because its column row has no prize.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"a data file", "a,b\nc,d\n"},
        {"another version", "\"Tessaran draw record\",2\n" + header.substr(header.find('\n') + 1)},
        {"a short fingerprint", header.substr(0, header.find("0123")) + "0123\"\n"},
        {"no column row", header.substr(0, header.find("\"order\""))},
        {"an order skipped", header + "\"1\",\"t\",\"2\",\"a\"\n\"3\",\"t\",\"1\",\"b\"\n"},
        {"line 0", header + "\"1\",\"t\",\"0\",\"a\"\n"},
        {"a broken row before a whole one", header + "\"1\",\"t\"x,\"2\"\n\"2\",\"t\",\"1\",\"b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            record::ParseRecord(c.text, "/r/x.record.csv");
            // Reached only when nothing was thrown. ADD_FAILURE marks the test as failed but does
            // not leave it, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const record::TRecordError& error) {
            EXPECT_STREQ(error.what(), "ファイル /r/x.record.csv は抽選の記録ではありません");
        }
    }
    // The same header with one proper row is accepted, which shows that the refusals above come
    // from the change made in each case and not from the header they share.
    EXPECT_NO_THROW(record::ParseRecord(header + "\"1\",\"t\",\"2\",\"a\"\n", "r"));

    // A missing file and a folder both have to give the "cannot be read" message instead of "not a
    // record". The folder matters because Linux lets a directory be opened for reading and fails
    // only at the read itself.
    for (const std::string& path : {dir.Path("none.record.csv"), dir.Path("")}) {
        try {
            record::ReadRecord(path);
            ADD_FAILURE() << "read " << path;
        } catch (const record::TRecordError& error) {
            EXPECT_EQ(error.what(), "記録ファイル " + path + " は読めません");
        }
    }
}

// A child process loads, draws and records N entries, then dies by SIGKILL;
// resuming from its record draws each other entry exactly once.
TEST_F(RecordTest, KilledAfterNDrawsThenResumedDrawsEveryOtherEntryOnce)
{
    std::string text;
    constexpr int Lines = 40;
    for (int i = 1; i <= Lines; ++i)
        text += "entry" + std::to_string(i) + ",prize\r\n";
    const std::string data = dir.Write("data.csv", text);

    // The last value kills the child after all 40 draws, so the resumed run finds an empty pool
    // and must leave the record complete as it is.
    for (const int n : {1, 7, Lines}) {
        SCOPED_TRACE("killed after " + std::to_string(n));
        // Clears the record of the previous pass, so that NewestRecord can find only the one from
        // this child and the count of one file at the end means something.
        std::filesystem::remove_all(Folder());
        // SIGKILL runs no destructors and flushes no stream buffers, so a row survives only if
        // Append has already handed it to the system. The wrapper is needed because a fatal
        // failure inside RunKilled returns only from RunKilled, and the test would otherwise go on
        // without a record.
        ASSERT_NO_FATAL_FAILURE(RunKilled([&] {
            TestWriter test(Folder());
            pool::TEntryPool pool;
            pool.Seed(static_cast<std::uint32_t>(n));
            Load(pool, test.writer, data);
            for (int i = 0; i < n && pool.Draw(); ++i)
                test.writer.Append(pool.DrawnLine(), Shown(pool));
        }));

        const std::string path = record::NewestRecord(Folder());
        ASSERT_FALSE(path.empty());
        const record::TRecord killed = record::ReadRecord(path);
        ASSERT_EQ(killed.Rows.size(), static_cast<std::size_t>(n));

        TestWriter test(Folder());
        pool::TEntryPool pool;
        // A seed different from those used in the child gives the resumed pool its own random
        // order. That no line repeats must then come from TakeOutDrawn, not from continuing the
        // same sequence.
        pool.Seed(99);
        pool.Load(killed.Source.DataFile);
        // Works on the loaded entries, so it has to come after Load and before the first Draw.
        // With 7 rows in the record, 33 of the 40 entries remain.
        record::TakeOutDrawn(pool, killed);
        EXPECT_EQ(pool.Entries().Count(), Lines - n);
        test.writer.Continue(path, killed);
        DrawAll(pool, &test.writer);

        const record::TRecord resumed = record::ReadRecord(path);
        ASSERT_EQ(resumed.Rows.size(), static_cast<std::size_t>(Lines));
        std::set<std::uint64_t> lines;
        // Orders must continue across the resume without a gap or a restart. Line i of the data
        // holds "entry" and i, so each row's text can be checked against its own line number,
        // which also shows that taking entries out did not shift the numbering.
        for (std::size_t i = 0; i < resumed.Rows.size(); ++i) {
            const record::TRecordRow& row = resumed.Rows[i];
            EXPECT_EQ(row.Order, i + 1);
            EXPECT_EQ(row.Fields, (std::vector<std::string>{"entry" + std::to_string(row.Line), "prize"}));
            EXPECT_TRUE(lines.insert(row.Line).second) << "line " << row.Line << " drawn twice";
        }
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(Lines));
        EXPECT_EQ(Files(Folder()).size(), 1u) << "the resumed draw goes on in the same record";
    }
}

TEST_F(RecordTest, ResumingAfterATornRowCutsItOff)
{
    const std::string data = dir.Write("data.csv", "a\nb\nc\nd\n");
    TestWriter test(Folder());
    pool::TEntryPool pool;
    Load(pool, test.writer, data);
    pool.Draw();
    test.writer.Append(pool.DrawnLine(), {pool.Fields().At(0)});
    const std::string path = test.writer.Path();
    // Adds half of a second row, with no line end. The temporary stream is destroyed at the end of
    // this statement, which flushes and closes it, so the bytes are in the file before ReadRecord
    // opens it.
    std::ofstream(path, std::ios::app | std::ios::binary) << "\"2\",\"2026-12-14T19:0";

    const record::TRecord torn = record::ReadRecord(path);
    ASSERT_EQ(torn.Rows.size(), 1u);
    pool::TEntryPool again;
    again.Load(data);
    record::TakeOutDrawn(again, torn);
    TestWriter resumed(Folder());
    // Continue needs the parsed record as well as the path: its ValidLength says where the whole
    // rows end, and the file is cut there. Without the cut the next row would be glued to the torn
    // one, and the result would no longer parse.
    resumed.writer.Continue(path, torn);
    DrawAll(again, &resumed.writer);
    const record::TRecord read = record::ReadRecord(path);
    ASSERT_EQ(read.Rows.size(), 4u);
    // The whole file is valid again, so nothing of the torn row is left between the old row and
    // the three new ones.
    EXPECT_EQ(read.ValidLength, ReadAll(path).size());
    EXPECT_TRUE(resumed.warnings.empty());
}

TEST_F(RecordTest, AChangedDataFileIsRefused)
{
    const std::string original = "a\nb\nc\nd\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The original has 8 bytes. Added or removed lines change that size, but the changed byte and
    // the swapped lines keep it, so these two can be noticed only through the fingerprint.
    const std::vector<Case> cases = {
        {"a line added", original + "e\n"},
        {"one byte changed", "a\nb\nx\nd\n"},
        {"lines swapped", "b\na\nc\nd\n"},
        {"emptied", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the original again on every pass, because the previous case left its altered text
        // in the same file.
        const std::string data = dir.Write("data.csv", original);
        TestWriter test(Folder());
        pool::TEntryPool pool;
        Load(pool, test.writer, data);
        pool.Draw();
        test.writer.Append(pool.DrawnLine(), {pool.Fields().At(0)});
        // The record is read before the data file is altered; from here on it describes contents
        // that are no longer on disk.
        const record::TRecord drawn = record::ReadRecord(test.writer.Path());

        dir.Write("data.csv", c.text);
        pool::TEntryPool again;
        again.Load(data);
        try {
            record::TakeOutDrawn(again, drawn);
            ADD_FAILURE() << "accepted";
        } catch (const record::TRecordError& error) {
            EXPECT_EQ(error.what(), "データファイル " + data + " は記録の後で変更されています");
        }
        // Refusing is not enough: the pool must also be emptied, so that a caller who catches the
        // error and goes on drawing gets nothing from the changed file.
        EXPECT_EQ(again.Entries().Count(), 0) << "nothing of a changed file may be drawn";
        std::filesystem::remove_all(Folder());
    }
}

TEST_F(RecordTest, AFolderThatCannotBeWrittenWarnsOncePerLoadAndDrawsGoOn)
{
    const std::string data = dir.Write("data.csv", ThreeEntries());
    // A plain file takes the place of the parent folder, so creating the records folder fails for
    // every user. Taking away write permission would not stop a test run as root.
    const std::string blocker = dir.Write("state", "a file where the folder should be");
    // The empty string is the second way to have no usable folder: it is what RecordsFolder
    // returns when no base path is known.
    for (const std::string& folder : {Folder(), std::string()}) {
        SCOPED_TRACE("folder '" + folder + "'");
        TestWriter test(folder);
        pool::TEntryPool pool;
        for (int load = 1; load <= 2; ++load) {
            Load(pool, test.writer, data);
            EXPECT_EQ(DrawAll(pool, &test.writer).size(), 4u);
            // Three rows fail to be written in each load, yet the count grows by one only. The
            // warning is held back after the first failure and armed again by the next Start, so
            // it reads 1 after the first load and 2 after the second.
            EXPECT_EQ(test.warnings.size(), static_cast<std::size_t>(load));
        }
        EXPECT_NE(test.warnings.at(0).find("抽選の記録を書き込めません"), std::string::npos) << test.warnings[0];
    }
    // A writer that is switched off gets the same blocked folder and still gives no warning, so it
    // does not even try to write.
    TestWriter off(Folder(), false);
    pool::TEntryPool pool;
    Load(pool, off.writer, data);
    DrawAll(pool, &off.writer);
    EXPECT_TRUE(off.warnings.empty());
    EXPECT_TRUE(off.writer.Path().empty());
}

TEST(RecordsFolder, FollowsTheXdgRule)
{
    struct Case {
        const char* stateHome;
        const char* home;
        std::string folder;
    };
    // An empty or relative state path counts as unset and falls back to the home folder, as the
    // XDG base directory rules ask. With neither a state path nor a home the result is empty
    // rather than a path relative to the working directory.
    const std::vector<Case> cases = {
        {"/s", "/h", "/s/tessaran/records"},
        {nullptr, "/h", "/h/.local/state/tessaran/records"},
        {"", "/h", "/h/.local/state/tessaran/records"},
        {"relative", "/h", "/h/.local/state/tessaran/records"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record::RecordsFolder(c.stateHome, c.home), c.folder)
            << (c.stateHome ? c.stateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

TEST(NewestRecord, IsTheOneWrittenToLast)
{
    TempDir dir;
    EXPECT_EQ(record::NewestRecord(dir.Path("missing")), "");
    const std::string older = dir.Write("2026-01-01_10-00-00_a.csv.record.csv", "");
    const std::string newer = dir.Write("2026-01-02_10-00-00_a.csv.record.csv", "");
    // Has the latest date in its name and, being written just now, the latest modification time,
    // but it lacks the ".record.csv" ending and must be passed over.
    dir.Write("2027-01-01_10-00-00_a.csv", "");
    // Sets the access and modification times to fixed seconds, so the order does not depend on how
    // quickly the files were written or on the clock's resolution. A failed ASSERT here leaves
    // only the lambda, not the test.
    const auto at = [](const std::string& path, time_t seconds) {
        const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    at(older, 1000);
    at(newer, 2000);
    EXPECT_EQ(record::NewestRecord(dir.Path("")), dir.Path("") + "/" + std::filesystem::path(newer).filename().string());
    // The file with the older name now has the later modification time and must win. A resumed
    // record keeps its original name, so going by names would pick the wrong one.
    at(older, 3000); // resumed and drawn from since
    EXPECT_EQ(record::NewestRecord(dir.Path("")), dir.Path("") + "/" + std::filesystem::path(older).filename().string());
}

// The record's fingerprint must match what xxHash's own tools print, so a
// presenter can check a data file by hand.
TEST(Fingerprint, IsXxh3Of128BitsInCanonicalHex)
{
    EXPECT_EQ(pool::TFingerprint::Of("", 0).Hex(), "99aa06d3014798d86001c324468d497f");
    const std::string text = "当選01,営業部\r\n当選02,総務部\r\n";
    // The canonical form stores the hash with its most significant byte first, so the hex text is
    // the same on every machine. Printing the two 64-bit halves straight from memory would depend
    // on byte order.
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(text.data(), text.size()));
    std::string hex;
    for (const unsigned char byte : canonical.digest) {
        static constexpr char Digits[] = "0123456789abcdef";
        // The high half of the byte goes first: 0x9a becomes "9a". Leading zeros stay, so the text
        // always has 32 digits.
        hex += Digits[byte >> 4];
        hex += Digits[byte & 0xF];
    }
    EXPECT_EQ(pool::TFingerprint::Of(text.data(), text.size()).Hex(), hex);

    TempDir dir;
    pool::TEntryPool pool;
    pool.Load(dir.Write("data.csv", text + std::string(1, '\0') + "after the end"));
    EXPECT_EQ(pool.Fingerprint().Hex(), hex) << "the bytes loaded, up to the 0x00";
    // The 14 extra bytes are the 0x00 and the 13 characters of "after the end". The size counts
    // them although the loader stops at the 0x00, while the fingerprint leaves them out.
    EXPECT_EQ(pool.FileSize(), text.size() + 14) << "the file's own size";
}

namespace {

// The fixed clock of TestWriter written in the zone of RecordTest. It matches only in tests that
// use this fixture, since TEST without it runs in the zone of the machine.
const std::string Stamp = "2026-12-14T19:05:33+09:00";

// A prize draw in a record: two draws, the second voided and its prize drawn
// for again, a resume, one more draw voided.
std::string WritePrizeDraw(const std::string& folder, const std::string& data, const pool::TEntryPool& pool)
{
    TestWriter test(folder);
    test.writer.Start(SourceOf(pool, data), 0x0123456789abcdefULL,
        record::TPrizeListSource{"/p/prizes.csv", 42, "00112233445566778899aabbccddeeff"});
    // Voids that make no sense are dropped without a row or a warning: here before any draw, later
    // a repeated one and one for an order not reached yet. Of the five calls on this writer only
    // the first void of order 2 is written.
    test.writer.AppendVoid(1); // nothing drawn yet
    test.writer.Append(2, {"001", "営業部"}, "７等　ペア \"券\"");
    test.writer.Append(4, {"003"}, "７等　ペア \"券\"");
    test.writer.AppendVoid(2);
    test.writer.AppendVoid(2); // voided already
    test.writer.AppendVoid(3); // not drawn
    test.writer.Append(1, {}, "７等　ペア \"券\"");
    const std::string path = test.writer.Path();
    // The record is read back from disk, as a new process would do, and handed to a second writer.
    // The first writer is not used again after this point.
    const record::TRecord before = record::ReadRecord(path);
    TestWriter resumed(folder);
    resumed.writer.Continue(path, before, 0xfedcba9876543210ULL);
    resumed.writer.Append(3, {"002"}, "特賞");
    resumed.writer.AppendVoid(4);
    EXPECT_TRUE(test.warnings.empty() && resumed.warnings.empty());
    return path;
}

} // namespace

TEST_F(RecordTest, APrizeDrawWithVoidsAndAResumeIsWrittenAndReadBack)
{
    const std::string data = dir.Write("data.csv", "a\nb\nc\nd\n");
    pool::TEntryPool pool;
    pool.Load(data);
    const std::string path = WritePrizeDraw(Folder(), data, pool);
    const std::string prize = "\"７等　ペア \"\"券\"\"\"";
    // A void is a row of its own, and the voided row stays as it was, so the file only ever grows.
    // Orders are not reused either: after "void 2" the next draw is 3. The "resumed" row stands
    // before order 4 and carries the generator state given to Continue.
    EXPECT_EQ(ReadAll(path),
        "\xEF\xBB\xBF\"Tessaran draw record\",2\n"
        "\"data file\",\"" + data + "\"\n"
        "\"size\",\"8\"\n"
        "\"xxh3-128\",\"" + pool.Fingerprint().Hex() + "\"\n"
        "\"prize list\",\"/p/prizes.csv\"\n"
        "\"prize list size\",\"42\"\n"
        "\"prize list xxh3-128\",\"00112233445566778899aabbccddeeff\"\n"
        "\"loaded\",\"" + Stamp + "\",\"generator\",\"0123456789abcdef\"\n"
        "\"order\",\"time\",\"line\",\"prize\",\"field 1\",\"field 2\",\"field 3\",\"field 4\"\n"
        "\"1\",\"" + Stamp + "\",\"2\"," + prize + ",\"001\",\"営業部\"\n"
        "\"2\",\"" + Stamp + "\",\"4\"," + prize + ",\"003\"\n"
        "\"void 2\",\"" + Stamp + "\"\n"
        "\"3\",\"" + Stamp + "\",\"1\"," + prize + "\n"
        "\"resumed\",\"" + Stamp + "\",\"generator\",\"fedcba9876543210\"\n"
        "\"4\",\"" + Stamp + "\",\"3\",\"特賞\",\"002\"\n"
        "\"void 4\",\"" + Stamp + "\"\n");

    const record::TRecord read = record::ReadRecord(path);
    EXPECT_EQ(read.Version, 2);
    ASSERT_TRUE(read.Prizes);
    EXPECT_EQ(read.Prizes->File, "/p/prizes.csv");
    EXPECT_EQ(read.Prizes->Size, 42u);
    EXPECT_EQ(read.Prizes->Fingerprint, "00112233445566778899aabbccddeeff");
    std::vector<std::tuple<std::uint64_t, std::string, bool>> rows;
    for (const record::TRecordRow& row : read.Rows)
        rows.emplace_back(row.Line, row.Prize, row.Voided);
    EXPECT_EQ(rows, (std::vector<std::tuple<std::uint64_t, std::string, bool>>{
                        {2, "７等　ペア \"券\"", false}, {4, "７等　ペア \"券\"", true}, {1, "７等　ペア \"券\"", false},
                        {3, "特賞", true}}));
    EXPECT_EQ(read.Rows[0].Fields, (std::vector<std::string>{"001", "営業部"}));
    EXPECT_TRUE(read.Rows[2].Fields.empty());
    ASSERT_EQ(read.Voids.size(), 2u);
    // AfterRows is the number of draw rows that stand before the mark, which keeps its place in
    // the sequence once the rows are parsed into separate lists. Order 2 is voided after 2 rows,
    // and the resume further down comes after 3.
    EXPECT_EQ(std::make_pair(read.Voids[0].Order, read.Voids[0].AfterRows), std::make_pair(std::uint64_t{2}, std::uint64_t{2}));
    EXPECT_EQ(std::make_pair(read.Voids[1].Order, read.Voids[1].AfterRows), std::make_pair(std::uint64_t{4}, std::uint64_t{4}));
    EXPECT_EQ(read.Voids[1].Time, Stamp);
    ASSERT_EQ(read.Stretches.size(), 2u);
    EXPECT_EQ(read.Stretches[0].Generator, 0x0123456789abcdefULL);
    EXPECT_EQ(read.Stretches[0].AfterRows, 0u);
    EXPECT_EQ(read.Stretches[1].Generator, 0xfedcba9876543210ULL);
    EXPECT_EQ(read.Stretches[1].AfterRows, 3u);
    // Four rows less the two voided ones. A voided draw returns its prize, so it does not count as
    // given.
    EXPECT_EQ(read.PrizesGiven(), 2u);

    // Cut anywhere after the header, what is read is a beginning of the whole.
    const std::string whole = ReadAll(path);
    // Starts at the first draw row, where the header is complete. The Voided flags are left out of
    // the comparison because they may rightly differ: a cut between row 2 and its void leaves that
    // row unvoided.
    for (std::size_t cut = whole.find("\"1\","); cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        const record::TRecord part = record::ParseRecord(whole.substr(0, cut), "r");
        EXPECT_EQ(part.ValidLength, whole.rfind('\n', cut - 1) + 1);
        ASSERT_LE(part.Rows.size(), read.Rows.size());
        ASSERT_LE(part.Voids.size(), read.Voids.size());
        ASSERT_LE(part.Stretches.size(), read.Stretches.size());
        for (std::size_t i = 0; i < part.Rows.size(); ++i)
            EXPECT_EQ(part.Rows[i].Prize, read.Rows[i].Prize);
        for (std::size_t i = 0; i < part.Voids.size(); ++i)
            EXPECT_EQ(part.Voids[i].Order, read.Voids[i].Order);
        // The "loaded" row counts as the first stretch, so the list is not empty at any of these
        // cuts and back() has an element to return.
        EXPECT_EQ(part.Stretches.back().Generator, read.Stretches[part.Stretches.size() - 1].Generator);
    }
}

// Records written before prize lists, with or without a byte order mark,
// read as they did and go on in their own version.
TEST_F(RecordTest, VersionOneRecordsStillReadAndResumeInTheirOwnVersion)
{
    const std::string data = dir.Write("data.csv", "a,x\nb,y\nc,z\n");
    pool::TEntryPool pool;
    pool.Load(data);
    const std::string header = "\"Tessaran draw record\",1\n\"data file\",\"" + data + "\"\n\"size\",\"12\"\n\"xxh3-128\",\""
        + pool.Fingerprint().Hex() + "\"\n\"loaded\",\"" + Stamp
        + "\"\n\"order\",\"time\",\"line\",\"field 1\",\"field 2\",\"field 3\",\"field 4\"\n\"1\",\"" + Stamp
        + "\",\"2\",\"b\",\"y\"\n";
    for (const bool bom : {false, true}) {
        SCOPED_TRACE(bom ? "with a byte order mark" : "without");
        const std::string text = (bom ? "\xEF\xBB\xBF" : "") + header;
        const std::string path = dir.Write("old.record.csv", text);
        const record::TRecord old = record::ReadRecord(path);
        EXPECT_EQ(old.Version, 1);
        EXPECT_FALSE(old.Prizes);
        // The valid length counts from the start of the file, including the three bytes of the
        // byte order mark if there is one. An offset that left them out would make Continue cut
        // into the last row.
        EXPECT_EQ(old.ValidLength, text.size());
        ASSERT_EQ(old.Rows.size(), 1u);
        EXPECT_EQ(old.Rows[0].Fields, (std::vector<std::string>{"b", "y"}));
        EXPECT_EQ(old.Rows[0].Prize, "");
        ASSERT_EQ(old.Stretches.size(), 1u);
        EXPECT_EQ(old.Stretches[0].Time, Stamp);
        EXPECT_FALSE(old.Stretches[0].Generator);

        pool::TEntryPool again;
        again.Load(data);
        record::TakeOutDrawn(again, old);
        EXPECT_EQ(again.Entries().Count(), 2);
        TestWriter resumed(Folder());
        resumed.writer.Continue(path, old, 7);
        resumed.writer.Append(3, {"c", "z"}, "ignored: the version has no prize column");
        resumed.writer.AppendVoid(2);
        // Version 1 has no place for a prize or a generator state, so the prize text is left out
        // and no "resumed" row appears, although Continue was given a state. A void row is still
        // written, and the reader accepts it in this version.
        EXPECT_EQ(ReadAll(path), text + "\"2\",\"" + Stamp + "\",\"3\",\"c\",\"z\"\n\"void 2\",\"" + Stamp + "\"\n");
        const record::TRecord read = record::ReadRecord(path);
        EXPECT_EQ(read.Rows.size(), 2u);
        EXPECT_TRUE(read.Rows[1].Voided);
    }
}

TEST_F(RecordTest, WhatBreaksTheSecondVersionIsRefused)
{
    const std::string header = "\xEF\xBB\xBF\"Tessaran draw record\",2\n\"data file\",\"/d.csv\"\n\"size\",\"4\"\n"
                               "\"xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n";
    const std::string prizes = "\"prize list\",\"/p.csv\"\n\"prize list size\",\"3\"\n"
                               "\"prize list xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n";
    const std::string loaded = "\"loaded\",\"t\",\"generator\",\"0123456789abcdef\"\n";
    const std::string columns = "\"order\",\"time\",\"line\",\"prize\",\"field 1\"\n";
    const std::string draws = header + loaded + columns + "\"1\",\"t\",\"2\",\"p\",\"a\"\n\"2\",\"t\",\"1\",\"p\"\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // A void must name an order from 1 up to the last draw made, once only, in exactly two cells,
    // and it does not take part in the numbering: after two draws and a void the next row must be
    // 3, not 2. The generator state is exactly 16 lowercase hex digits. A "resumed" row belongs to
    // version 2 alone.
    const std::vector<Case> cases = {
        {"version 3", "\"Tessaran draw record\",3" + header.substr(header.find('\n')) + loaded + columns},
        {"no prize column", header + loaded + "\"order\",\"time\",\"line\",\"field 1\"\n"},
        {"a prize list without its size", header + "\"prize list\",\"/p.csv\"\n" + loaded + columns},
        {"a prize list with a short fingerprint",
            header + prizes.substr(0, prizes.rfind("0123")) + "01\"\n" + loaded + columns},
        {"a generator state of 15 digits", header + "\"loaded\",\"t\",\"generator\",\"123456789abcdef\"\n" + columns},
        {"a generator state in capitals", header + "\"loaded\",\"t\",\"generator\",\"0123456789ABCDEF\"\n" + columns},
        {"a void of order 0", draws + "\"void 0\",\"t\"\n"},
        {"a void of a draw not made", draws + "\"void 3\",\"t\"\n"},
        {"a void before its draw", header + loaded + columns + "\"void 1\",\"t\"\n\"1\",\"t\",\"2\",\"p\"\n"},
        {"a draw voided twice", draws + "\"void 2\",\"t\"\n\"void 2\",\"t\"\n"},
        {"a void with more cells", draws + "\"void 2\",\"t\",\"1\"\n"},
        {"a void without a number", draws + "\"void \",\"t\"\n"},
        {"a void numbering the next row", draws + "\"void 1\",\"t\"\n\"2\",\"t\",\"3\",\"p\"\n"},
        {"a resume with a broken state", draws + "\"resumed\",\"t\",\"generator\",\"x\"\n"},
        {"a draw row without its prize cell", header + loaded + columns + "\"1\",\"t\",\"2\"\n"},
        {"a resume in version 1",
            "\"Tessaran draw record\",1\n\"data file\",\"/d.csv\"\n\"size\",\"4\"\n"
            "\"xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n\"loaded\",\"t\"\n\"order\",\"time\",\"line\"\n"
            "\"resumed\",\"t\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(record::ParseRecord(c.text, "r"), record::TRecordError);
    }
    // The accepted counterpart uses the same pieces in a valid order. After "void 1" the numbering
    // goes on with 2, and a "resumed" row may leave out the generator cells altogether, while one
    // with a malformed state is refused.
    const record::TRecord good = record::ParseRecord(header + prizes + loaded + columns + "\"1\",\"t\",\"2\",\"p\"\n"
        + "\"void 1\",\"t\"\n\"resumed\",\"t\"\n\"2\",\"t\",\"3\",\"p\"\n", "r");
    EXPECT_EQ(good.Rows.size(), 2u);
    EXPECT_TRUE(good.Prizes);
    ASSERT_EQ(good.Stretches.size(), 2u);
    EXPECT_FALSE(good.Stretches[1].Generator) << "a resume whose writer was not told the state";
}

TEST_F(RecordTest, APrizeListThatIsNotTheRecordsIsRefused)
{
    const std::string data = dir.Write("data.csv", "a\n");
    // Both lists carry the same path but different text, so only the size and fingerprint can tell
    // them apart. They are parsed from memory, and no prize file is written to disk.
    const pool::TPrizeList list = pool::TPrizeList::Parse("3,賞\n", dir.Path("prizes.csv"));
    const pool::TPrizeList other = pool::TPrizeList::Parse("3,賞品\n", dir.Path("prizes.csv"));
    record::TRecord withList;
    withList.Source.DataFile = data;
    withList.Prizes = record::TPrizeListSource{dir.Path("prizes.csv"), list.FileSize(), list.Fingerprint().Hex()};
    record::TRecord without;
    without.Source.DataFile = data;
    struct Case {
        const char* what;
        const record::TRecord* record;
        const pool::TPrizeList* found;
        std::string message; // empty: accepted
    };
    // One message serves both for a list that differs and for one that has appeared since the
    // record was made, because either would change which prizes are given. A list that has gone
    // gets its own message.
    const std::string changed = "賞品リスト " + dir.Path("prizes.csv") + " は記録の後で変更されています";
    const std::vector<Case> cases = {
        {"the same list", &withList, &list, ""},
        {"no list, none now", &without, nullptr, ""},
        {"the list changed", &withList, &other, changed},
        {"a list added", &without, &list, changed},
        {"the list gone", &withList, nullptr, "記録にある賞品リスト " + dir.Path("prizes.csv") + " は開けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            record::CheckPrizeList(*c.record, c.found);
            // Runs only when nothing was thrown. A case that expects a message fails here, since
            // its text is not empty.
            EXPECT_EQ(c.message, "");
        } catch (const record::TRecordError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

// A child process holds a prize draw, voiding some winners, and dies by
// SIGKILL; the resumed draw gives every prize not given yet exactly once
// and never draws an entry drawn or voided before.
TEST_F(RecordTest, APrizeDrawKilledAndResumedGivesEveryPrizeOnce)
{
    std::string text;
    constexpr int Lines = 12;
    for (int i = 1; i <= Lines; ++i)
        text += "entry" + std::to_string(i) + "\n";
    const std::string data = dir.Write("data.csv", text);
    // Six prizes for twelve entries, handed out in the order of the file: three C, two B, one A.
    // The spare entries cover the draws that are voided.
    const std::string prizes = dir.Write("prizes.csv", "3,C\n2,B\n1,A\n");
    const pool::TPrizeList list = pool::TPrizeList::Load(prizes);
    // Builds the text stored in the prize column, such as "C 1/3": the tier's text and the
    // position within the tier. The position makes every prize distinct, so the final list can
    // show a prize given twice or left out.
    const auto prizeText = [&](const pool::TPrizeSlot& slot) { return list.Tiers()[slot.Tier].Text + " " + slot.Position(); };
    const record::TPrizeListSource source{prizes, list.FileSize(), list.Fingerprint().Hex()};

    // Draws before the kill; every third one is voided.
    for (const int n : {1, 3, 4, 8}) {
        SCOPED_TRACE("killed after " + std::to_string(n) + " draws");
        std::filesystem::remove_all(Folder());
        ASSERT_NO_FATAL_FAILURE(RunKilled([&] {
            TestWriter test(Folder());
            pool::TEntryPool pool;
            pool.Seed(static_cast<std::uint32_t>(n));
            pool.Load(data);
            // The state is taken after seeding and loading but before the first Draw, so the
            // record holds the generator as it stood when drawing began.
            test.writer.Start(SourceOf(pool, data), pool.GeneratorState(), source);
            pool::TPrizeSequence sequence(list);
            // Exhausted is asked before Draw, so that no entry is taken from the pool when no
            // prize is left for it. It also means Take has a slot to return in the body.
            for (int i = 1; i <= n && !sequence.Exhausted() && pool.Draw(); ++i) {
                test.writer.Append(pool.DrawnLine(), Shown(pool), prizeText(*sequence.Take()));
                if (i % 3 == 0) {
                    // Rows counts every draw made, voided ones included, so it equals the order of
                    // the row just written. GiveBack then returns the slot, and the next Take
                    // yields the same prize: with n = 4, draws 3 and 4 both get "C 3/3".
                    test.writer.AppendVoid(test.writer.Rows());
                    sequence.GiveBack();
                }
            }
        }));

        const std::string path = record::NewestRecord(Folder());
        const record::TRecord killed = record::ReadRecord(path);
        pool::TEntryPool pool;
        pool.Seed(99);
        pool.Load(killed.Source.DataFile);
        record::TakeOutDrawn(pool, killed);
        const std::optional<pool::TPrizeList> found = pool::TPrizeList::LoadBeside(killed.Source.DataFile);
        // A list that is not found throws here, as the record names one. ASSERT then ends the test
        // before the sequence below dereferences the empty optional.
        ASSERT_NO_THROW(record::CheckPrizeList(killed, found ? &*found : nullptr));
        TestWriter test(Folder());
        test.writer.Continue(path, killed, pool.GeneratorState());
        // Skips the prizes already given. After 4 draws with one voided this is 3, so the resumed
        // draw begins with "B 1/2". Counting all the rows instead would skip a prize.
        pool::TPrizeSequence sequence(*found, killed.PrizesGiven());
        while (!sequence.Exhausted() && pool.Draw())
            test.writer.Append(pool.DrawnLine(), Shown(pool), prizeText(*sequence.Take()));

        const record::TRecord done = record::ReadRecord(path);
        std::vector<std::string> given;
        std::set<std::uint64_t> lines;
        for (const record::TRecordRow& row : done.Rows) {
            EXPECT_TRUE(lines.insert(row.Line).second) << "line " << row.Line << " drawn twice";
            if (!row.Voided)
                given.push_back(row.Prize);
        }
        EXPECT_EQ(given, (std::vector<std::string>{"C 1/3", "C 2/3", "C 3/3", "B 1/2", "B 2/2", "A 1/1"}));
        // A resume that draws nothing leaves no mark.
        EXPECT_EQ(done.Stretches.size(), done.Rows.size() > killed.Rows.size() ? 2u : 1u);
        // The resumed part voids nothing, so the total is what the child wrote: 0, 1, 1 and 2 for
        // the four values of n.
        EXPECT_EQ(done.Voids.size(), static_cast<std::size_t>(n / 3));
    }
}
