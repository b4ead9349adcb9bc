// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Data files nobody should hand the program, loaded the way the Open command
// loads them. Each ends in the state the line rules give or in the error box;
// none may crash, hang or take entries with it. How long they take is
// measured by the benchmarks (tessaran-bench), not here: a busy machine must
// not fail a test.

#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "LockHolder.h"
#include "PoolBooks.h"
#include "ReferenceLines.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "platform/ErrorHandler.h"
#include "platform/Timer.h"
#include "presentation/AudienceView.h"

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using support::LockHolder;

class HostileFileTest : public testing::Test {
protected:
    HostileFileTest() { form.show(); }

    // As the Open command loads: an error becomes a box and the program goes on.
    bool Load(const std::string& path) { return platform::RunHandler([&] { form.Session().Load(path); }); }

    void Press() { EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier)); }

    // Runs the current field's fade steps by hand.
    void FadeOut()
    {
        for (int fade = 0; fade <= presentation::FadeSteps && form.Timer().Enabled(); ++fade)
            TForm1TestHook::Sequence(form).TimerTimer();
        EXPECT_FALSE(form.Timer().Enabled());
    }

    // Lets the window's own timer fade the current field in while a
    // zero-time timer ticks beside it. Returns the fade steps the tick saw:
    // a reveal that kept the event loop from the window between its steps
    // would leave some out.
    std::set<int> FadeWhileTicking()
    {
        std::set<int> seen;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { seen.insert(TForm1TestHook::Sequence(form).CurrentWord().Fade); });
        tick.start(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Timer().Enabled(); }, 60'000));
        return seen;
    }

    // Presses until the pool runs dry or `presses` are done. Every press must
    // reveal one field or take entries, and the entries taken plus those left
    // must always make the number loaded.
    void PressAndAccount(int presses)
    {
        support::PoolBooks books(presentation::ShownFields);
        books.Loaded(form.Pool().Entries().Count());
        for (int i = 0; i < presses; ++i) {
            SCOPED_TRACE(i);
            const auto before = support::PoolBooks::Of(form.Pool(), form.Step());
            Press();
            const auto outcome = books.Settle(before, support::PoolBooks::Of(form.Pool(), form.Step()));
            EXPECT_EQ(outcome.Broken, "");
            FadeOut();
            EXPECT_EQ(QSize(form.Stage().Width(), form.Stage().Height()), form.View()->DeviceSize());
            if (form.Pool().Entries().Count() == 0 && outcome.Kind != support::PoolBooks::Press::Reveal)
                break;
        }
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }

    support::TempDir dir;
    support::ErrorBoxes boxes;
    TForm1 form;
};

TEST_F(HostileFileTest, SparseGigabyteOfZeroBytesLoadsAsNoEntries)
{
    const std::string path = dir.Path("zeros.csv");
    {
        std::ofstream(path, std::ios::binary).put('\0');
    }
    std::filesystem::resize_file(path, 1ull << 30);

    ASSERT_TRUE(Load(path));
    EXPECT_EQ(form.Pool().Entries().Count(), 0);
    // The bytes after the first 0x00 are neither kept nor paged in.
    EXPECT_LT(form.Pool().Entries().MemoryBytes(), 64u << 20);
    EXPECT_FALSE(support::ShowNextField(form));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Writes `size` bytes from the generator to a file in 1 MB blocks and counts
// its entries on the way; the file is deleted when the test ends.
long long WriteRandomFile(const std::string& path, std::size_t size, std::uint64_t seed, bool zeroBytes)
{
    support::FastRandom random(seed);
    support::ReferenceSplitter counter;
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    for (std::size_t written = 0; written < size; written += block.size()) {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            std::uint64_t word = random.Next();
            for (int b = 0; b < 8; ++b, word >>= 8) {
                const char c = static_cast<char>(word & 0xFF);
                block[i + b] = (c == '\0' && !zeroBytes) ? 'z' : c;
            }
        }
        const std::size_t n = std::min(block.size(), size - written);
        counter.Feed(std::string_view(block.data(), n));
        out.write(block.data(), static_cast<std::streamsize>(n));
    }
    return counter.Lines();
}

TEST_F(HostileFileTest, TwoHundredMegabytesOfRandomBytesLoadAndDraw)
{
    constexpr std::size_t size = 200u << 20;
    struct Case {
        const char* name;
        bool zeroBytes; // with them only the part before the first one counts
    };
    for (const Case c : {Case{"any bytes", true}, Case{"no 0x00 anywhere", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path("random.csv");
        const long long entries = WriteRandomFile(path, size, 20240601, c.zeroBytes);
        ASSERT_TRUE(Load(path));
        std::filesystem::remove(path);
        EXPECT_EQ(form.Pool().Entries().Count(), entries);
        if (!c.zeroBytes) {
            EXPECT_GT(entries, 1'000'000);
        }
        PressAndAccount(40);
    }
}

TEST_F(HostileFileTest, ExecutableFileLoadsUpToItsFirstZeroByte)
{
    std::ifstream self("/proc/self/exe", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(self)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 4096u);
    const std::string path = dir.Write("program.csv", bytes);
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(form.Pool().Entries().Count(), support::CountLines(bytes));
    EXPECT_EQ(form.Pool().Entries().Count(), 1); // "\x7F" "ELF" and three control bytes
    ASSERT_TRUE(support::ShowNextField(form));
    EXPECT_EQ(form.Pool().Fields().At(0), "\x7F" "ELF");
    PressAndAccount(10);
}

// Ten million empty entries: one press draws them all, finds no field to show
// and leaves the pool empty. A tenth of the entries under the sanitizers,
// which add nothing at full size.
TEST_F(HostileFileTest, TenMillionCarriageReturnsAreUsedUpByOnePress)
{
    constexpr long long lines = support::UnderAsan ? 1'000'000 : 10'000'000;
    const std::string path = dir.Write("returns.csv", std::string(lines, '\r'));
    ASSERT_TRUE(Load(path));
    std::filesystem::remove(path);
    ASSERT_EQ(form.Pool().Entries().Count(), lines);

    EXPECT_FALSE(support::ShowNextField(form));
    EXPECT_EQ(form.Pool().Entries().Count(), 0);
    EXPECT_EQ(form.Step(), 0);
    EXPECT_FALSE(support::ShowNextField(form));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// The window must keep answering while such a line fades in; how long its
// press and fade steps take is BM_RevealLongLine's to measure.
TEST_F(HostileFileTest, TenMegabyteLineRevealsWithoutFreezingTheWindow)
{
    constexpr std::size_t size = 10u << 20;
    std::string cjk;
    while (cjk.size() + 3 <= size)
        cjk += "\xE6\x8A\xBD"; // 抽
    struct Case {
        const char* name;
        std::string line;
        long long fields;
    };
    const Case cases[] = {
        {"one ASCII field", std::string(size, 'x'), 1},
        {"one field of kanji", cjk, 1},
        {"one quoted field of commas", "\"" + std::string(size, ',') + "\"", 1},
        {"five million short fields", [] {
             std::string s;
             s.reserve(size);
             while (s.size() + 2 <= size)
                 s += "a,";
             return s;
         }(), static_cast<long long>(size / 2) + 1},
    };
    std::set<int> everyStep;
    for (int fade = 0; fade < presentation::FadeSteps; ++fade)
        everyStep.insert(fade);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("long.csv", c.line + "\r\nshort\r\n");
        ASSERT_TRUE(Load(path));
        ASSERT_EQ(form.Pool().Entries().Count(), 2);
        // Draw until the long entry comes up, let it fade in on the window's
        // timer, then reveal the rest. Its fields are counted only after the
        // fade: counting five million takes longer than a fade step on a
        // busy machine, and would hold up the tick that watches the steps.
        while (form.Pool().Entries().Count() > 0) {
            Press();
            if (form.Session().LastEntry().Line == 1)
                break;
            FadeOut();
        }
        ASSERT_EQ(form.Session().LastEntry().Line, 1u);
        const std::set<int> seen = FadeWhileTicking();
        ASSERT_EQ(form.Pool().Fields().Count(), c.fields);
        EXPECT_TRUE(std::includes(seen.begin(), seen.end(), everyStep.begin(), everyStep.end()))
            << "the event loop ran at " << seen.size() << " of the " << everyStep.size() << " fade steps";
        EXPECT_EQ(TForm1TestHook::Sequence(form).CurrentWord().Fade, presentation::FadeSteps);
        PressAndAccount(6);
    }
}

TEST_F(HostileFileTest, FilesThatCannotBeReadGiveTheBoxAndAnEmptyPool)
{
    struct Case {
        const char* name;
        std::function<std::string(const support::TempDir&)> make;
    };
    std::vector<int> writers;
    const Case cases[] = {
        {"a FIFO", [](const support::TempDir& d) {
             const std::string path = d.Path("fifo.csv");
             ::mkfifo(path.c_str(), 0600);
             return path;
         }},
        {"a FIFO with bytes waiting in it", [&writers](const support::TempDir& d) {
             const std::string path = d.Path("fifo-written.csv");
             ::mkfifo(path.c_str(), 0600);
             const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
             writers.push_back(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
             (void)!::write(writers.back(), "a\nb\n", 4);
             ::close(reader);
             return path;
         }},
        {"a symbolic link to /dev/zero", [](const support::TempDir& d) {
             const std::string path = d.Path("zero.csv");
             std::filesystem::create_symlink("/dev/zero", path);
             return path;
         }},
        {"a directory", [](const support::TempDir& d) {
             const std::string path = d.Path("folder.csv");
             std::filesystem::create_directory(path);
             return path;
         }},
        {"a missing file", [](const support::TempDir& d) { return d.Path("missing.csv"); }},
        {"a dangling symbolic link", [](const support::TempDir& d) {
             const std::string path = d.Path("dangling.csv");
             std::filesystem::create_symlink(d.Path("gone.csv"), path);
             return path;
         }},
        {"a socket", [](const support::TempDir& d) {
             const std::string path = d.Path("socket.csv");
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             path.copy(address.sun_path, sizeof address.sun_path - 1);
             ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
             ::close(fd);
             return path;
         }},
        {"a regular file whose read fails (/proc/self/mem)", [](const support::TempDir&) { return std::string("/proc/self/mem"); }},
        {"an empty name", [](const support::TempDir&) { return std::string(); }},
    };

    ASSERT_TRUE(Load(dir.Write("valid.csv", "one,two,three\n")));
    ASSERT_TRUE(support::ShowNextField(form));
    const std::vector<std::string> kept{"one", "two", "three"};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        boxes.Clear();
        EXPECT_FALSE(Load(path));
        EXPECT_EQ(boxes.Texts(), QStringList{support::CannotOpen(path)});
        EXPECT_EQ(form.Pool().Entries().Count(), 0);
        // The entry on the stage stays, so the presenter can still finish it.
        ASSERT_EQ(form.Pool().Fields().Count(), 3);
        for (long long i = 0; i < 3; ++i)
            EXPECT_EQ(form.Pool().Fields().At(i), kept[static_cast<std::size_t>(i)]);
    }
    for (const int fd : writers)
        ::close(fd);
    boxes.Clear();
    EXPECT_TRUE(support::ShowNextField(form));
    EXPECT_TRUE(support::ShowNextField(form));
    EXPECT_EQ(form.Step(), 3);
    EXPECT_FALSE(support::ShowNextField(form));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(HostileFileTest, FileWriteLockedByAnotherProcessGivesTheBox)
{
    for (const LockHolder::Kind kind : {LockHolder::Kind::Flock, LockHolder::Kind::RecordLock}) {
        SCOPED_TRACE(kind == LockHolder::Kind::Flock ? "flock" : "fcntl record lock");
        const std::string path = dir.Write("locked.csv", "a\nb\nc\n");
        {
            const LockHolder holder(path, kind);
            ASSERT_TRUE(holder.Locked());
            boxes.Clear();
            EXPECT_FALSE(Load(path));
            EXPECT_EQ(boxes.Texts(), QStringList{support::CannotOpen(path)});
            EXPECT_EQ(form.Pool().Entries().Count(), 0);
            EXPECT_FALSE(support::ShowNextField(form));
        }
        // Once the writer is gone the same file loads.
        boxes.Clear();
        ASSERT_TRUE(Load(path));
        EXPECT_EQ(form.Pool().Entries().Count(), 3);
    }
}

// A regular file that reports a size of 0 yet has text: the reader must grow
// its buffer rather than stop at the size it was told.
TEST_F(HostileFileTest, FileLargerThanItsReportedSizeLoadsWhole)
{
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(Load("/proc/self/mountinfo"));
    EXPECT_EQ(form.Pool().Entries().Count(), support::CountLines(bytes));
    PressAndAccount(8);
}

} // namespace
