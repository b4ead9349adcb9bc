// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A long evening compressed: a seeded stream of presses, fade steps, resizes,
// menu and full-screen switches and loads of good and bad files, with the
// pool's books checked after every command. The seed is fixed, so two runs
// test the same thing, and printed; set TESSARAN_SOAK_SEED to try another
// stream and TESSARAN_SOAK_COMMANDS to shorten it.

#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "PoolBooks.h"
#include "ReferenceLines.h"
#include "TempDir.h"
#include "TestEnvironment.h"
#include "platform/ErrorHandler.h"
#include "platform/Timer.h"
#include "presentation/AudienceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QResizeEvent>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace {

// A file the soak loads. Entries of the known files are one line each with a
// unique first field, so the field shown names the line it came from.
struct SoakFile {
    std::string Path;
    bool Readable = true;        // otherwise loading gives the error box
    bool Known = false;          // the entries' first fields are listed in Ids
    std::set<std::string> Ids;
    long long Blanks = 0;        // entries without a field
    // Also set for a readable file that is not Known, so the count after loading can be checked
    // even where the names cannot.
    long long Entries = 0;
};

// Writes the lines to a file, taking the breaks in turn, and notes what the pool must later yield.
// The two checks at the end test the fixture itself: if two lines shared a first field, Ids would
// be too small and the sum would miss Entries.
SoakFile Known(const support::TempDir& dir, const std::string& name, const std::vector<std::string>& lines, const std::vector<std::string>& breaks)
{
    SoakFile file;
    file.Path = dir.Path(name);
    file.Known = true;
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // An empty line after a lone CR would merge with it into one CR LF.
        const bool nextEmpty = i + 1 < lines.size() && lines[i + 1].empty();
        const std::string& br = breaks[i % breaks.size()];
        text += (nextEmpty && br == "\r") ? std::string("\r\n") : br;
        const std::size_t cut = lines[i].find_first_of(", \t");
        const std::string first = lines[i].substr(0, cut);
        // An empty line, or one made only of 0x01, 0x02, space and tab, counts as blank. Such a
        // line gives no name to look for.
        if (lines[i].find_first_not_of(std::string("\x01\x02 \t", 4)) == std::string::npos)
            ++file.Blanks;
        else
            file.Ids.insert(first);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone loads it. Binary mode keeps the breaks as written.
    std::ofstream(file.Path, std::ios::binary) << text;
    file.Entries = static_cast<long long>(lines.size());
    EXPECT_EQ(support::CountLines(text), file.Entries) << name;
    EXPECT_EQ(static_cast<long long>(file.Ids.size()) + file.Blanks, file.Entries) << name;
    return file;
}

std::vector<SoakFile> PrepareFiles(const support::TempDir& dir)
{
    std::vector<SoakFile> files;
    {
        // Entries of one to six fields, quoted and blank-separated ones, and
        // blank entries in between.
        const char* extras[] = {"name", "\"x, y\"", "山田 太郎", "\"\"", "賞", "\"say \"\"hi\"\"\""};
        const char* blanks[] = {"", " ", "\t", "\x01 "};
        std::vector<std::string> lines;
        for (int i = 0; i < 400; ++i) {
            // Blank lines come at 5, 18, 31 and so on: 31 of the 400, which leaves 369 names.
            if (i % 13 == 5) {
                lines.emplace_back(blanks[i % 4]);
                continue;
            }
            std::string line = "e" + std::to_string(i);
            for (int f = 0; f < i % 7; ++f)
                line += std::string(f % 2 ? " " : ",") + extras[(i + f) % 6];
            lines.push_back(line);
        }
        files.push_back(Known(dir, "mixed.csv", lines, {"\r\n", "\n", "\r"}));
    }
    {
        std::vector<std::string> lines;
        for (int i = 0; i < 3000; ++i)
            lines.push_back("k" + std::to_string(i) + ",営業部,山田太郎,特賞");
        files.push_back(Known(dir, "kanji.csv", lines, {"\r\n"}));
    }
    {
        // Shift-JIS text makes the whole file CP932.
        std::vector<std::string> lines;
        // The name is plain ASCII, so it reads the same before and after the conversion.
        for (int i = 0; i < 500; ++i)
            lines.push_back("s" + std::to_string(i) + ",\x8E\x52\x93\x63,\x91\xBE\x98\x59,\x93\xC1\x8F\xDC");
        files.push_back(Known(dir, "sjis.csv", lines, {"\r\n"}));
    }
    files.push_back(Known(dir, "one.csv", {"only"}, {"\n"}));
    // Four entries and no names: a press can use up this pool without showing anything.
    files.push_back(Known(dir, "blanks.csv", {" ", "\t", "", " \x01"}, {"\r\n", "\n"}));
    // No lines means a file of zero bytes; the break is not used, but the list must not be empty
    // for files that do have lines.
    files.push_back(Known(dir, "empty.csv", {}, {"\n"}));
    {
        SoakFile binary;
        binary.Path = dir.Path("program.bin");
        // The running test program serves as a large binary file. Its fields are not worked out,
        // so only the number of entries is compared.
        std::filesystem::copy_file("/proc/self/exe", binary.Path);
        std::ifstream in(binary.Path, std::ios::binary);
        // The extra parentheses around the first argument keep this from being read as a function
        // declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        binary.Entries = support::CountLines(bytes);
        files.push_back(binary);
    }
    for (const char* name : {"missing.csv", "folder.csv", "fifo.csv"}) {
        SoakFile bad;
        bad.Path = dir.Path(name);
        bad.Readable = false;
        files.push_back(bad);
    }
    // missing.csv is left uncreated on purpose. A plain open of a FIFO for reading waits until a
    // writer comes, so a load that did not refuse it would hang the soak.
    std::filesystem::create_directory(dir.Path("folder.csv"));
    ::mkfifo(dir.Path("fifo.csv").c_str(), 0600);
    return files;
}

// The values index counts_ and appear in the failure messages. A new command needs a weight in
// Mix, a case in Do and one more slot in counts_.
enum class Command {
    CallShowNextField,
    KeyReturn,
    KeyEnter,
    KeySpace,
    HeldKey,
    MenuSelect,
    TimerStep,
    ResizeWindow,
    ResizeClient,
    ResizeToTheSameSize,
    ProcessEvents,
    Load,
    ToggleMenuBar,
    ToggleFullScreen,
};

// Relative frequencies; the window switches are slow.
const std::pair<Command, int> Mix[] = {
    {Command::CallShowNextField, 140}, {Command::KeyReturn, 80}, {Command::KeyEnter, 40},  {Command::KeySpace, 80},
    {Command::HeldKey, 20},            {Command::MenuSelect, 20}, {Command::TimerStep, 320}, {Command::ResizeWindow, 40},
    {Command::ResizeClient, 30},       {Command::ResizeToTheSameSize, 20}, {Command::ProcessEvents, 30}, {Command::Load, 12},
    {Command::ToggleMenuBar, 2},       {Command::ToggleFullScreen, 2},
};

// Each round picks a command by weight, carries it out and checks the state. The form, files and
// boxes are held by reference and must outlive this object, and file_ points into the files
// vector, which must not change meanwhile.
class Soak {
public:
    Soak(TForm1& form, const std::vector<SoakFile>& files, support::ErrorBoxes& boxes, std::uint64_t seed)
        : form_(form), files_(files), boxes_(boxes), random_(seed)
    {
        // The weights add up to 836, so a load comes about once in 70 commands.
        for (const auto& [command, weight] : Mix)
            total_ += weight;
    }

    void Run(long long commands)
    {
        for (long long i = 0; i < commands && !testing::Test::HasFatalFailure(); ++i) {
            const Command command = Pick();
            ++counts_[static_cast<int>(command)];
            Do(command);
            Check(i, command);
            // Stops at the first failure, fatal or not, since later commands would only repeat the
            // damage. The index printed here, with the seed, leads back to the command.
            if (testing::Test::HasFailure()) {
                ADD_FAILURE() << "first failure at command " << i << " (" << static_cast<int>(command) << ")";
                return;
            }
        }
    }

    void Report() const
    {
        std::printf("loads %lld (failed %lld), draws %lld, blank entries skipped %lld, pools used up %lld\n", loads_, failedLoads_, draws_,
                    blanksSkipped_, usedUp_);
        std::printf("commands:");
        for (int c = 0; c < static_cast<int>(std::size(counts_)); ++c)
            std::printf(" %lld", counts_[c]);
        std::printf("\n");
    }

private:
    Command Pick()
    {
        // Rolls 0 to 835 and walks down the weights: 150 is past the 140 of CallShowNextField,
        // leaves 10, and falls into the 80 of KeyReturn.
        int roll = static_cast<int>(random_() % static_cast<std::uint64_t>(total_));
        for (const auto& [command, weight] : Mix) {
            if (roll < weight)
                return command;
            roll -= weight;
        }
        return Command::TimerStep;
    }

    // Gives 0 to n - 1; n must be above zero. Each call uses up one number of the stream, so an
    // added or removed call changes all that follows for the same seed.
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

    QSize RandomSize()
    {
        // Three times in eight the size is degenerate or nearly so: 0 by 0, or one side of at most
        // two pixels. Otherwise it is up to 1599 by 1199.
        switch (Below(8)) {
        case 0:
            return QSize(0, 0);
        case 1:
            return QSize(Below(3), Below(40));
        case 2:
            return QSize(Below(40), Below(3));
        default:
            return QSize(Below(1600), Below(1200));
        }
    }

    // Everything a press may change.
    support::PoolBooks::State Snapshot() const { return support::PoolBooks::Of(form_.Pool(), form_.Step()); }

    void Do(Command command)
    {
        switch (command) {
        case Command::CallShowNextField:
            // This goes past the key dispatch, so the handler is wrapped here; an error would end
            // up as a box, which Check finds.
            Press([this] { platform::RunHandler([this] { support::ShowNextField(form_); }); });
            break;
        case Command::KeyReturn:
            Press([this] { EXPECT_TRUE(form_.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier)); });
            break;
        case Command::KeyEnter:
            Press([this] { EXPECT_TRUE(form_.Dispatch().KeyDown(Qt::Key_Enter, Qt::KeypadModifier)); });
            break;
        case Command::KeySpace:
            Press([this] { EXPECT_TRUE(form_.Dispatch().KeyDown(Qt::Key_Space, Qt::NoModifier)); });
            break;
        case Command::HeldKey: {
            const auto before = Snapshot();
            // The last argument marks the key as repeating. It must still be accepted as handled,
            // but may neither take an entry nor move the step, as the two checks below show.
            EXPECT_TRUE(form_.Dispatch().KeyDown(Below(2) ? Qt::Key_Return : Qt::Key_Space, Qt::NoModifier, true));
            EXPECT_EQ(form_.Pool().Entries().Count(), before.Count);
            EXPECT_EQ(form_.Step(), before.Step);
            break;
        }
        case Command::MenuSelect:
            Press([this] { form_.Dispatch().Run(TCommand::Select); });
            break;
        case Command::TimerStep:
            // The timer's handler is called directly, so the fade moves on without waiting for the
            // clock. Press takes its own snapshot first, so steps made here are not charged to a
            // later press.
            platform::RunHandler([this] { TForm1TestHook::Sequence(form_).TimerTimer(); });
            break;
        case Command::ResizeWindow:
            form_.resize(RandomSize());
            break;
        case Command::ResizeClient:
            form_.View()->resize(RandomSize());
            break;
        case Command::ResizeToTheSameSize: {
            // A window system may send a resize that changes nothing.
            QResizeEvent event(form_.View()->size(), form_.View()->size());
            QCoreApplication::sendEvent(form_.View(), &event);
            break;
        }
        case Command::ProcessEvents:
            // Whatever the window system and the timers have sent comes in
            // here, between two commands, as it does between two presses.
            QCoreApplication::processEvents();
            break;
        case Command::Load:
            // All ten files are equally likely, so about three loads in ten must fail.
            Load(files_[static_cast<std::size_t>(Below(static_cast<int>(files_.size())))]);
            break;
        case Command::ToggleMenuBar:
            form_.Dispatch().Run(TCommand::ShowMenu);
            break;
        case Command::ToggleFullScreen:
            form_.Dispatch().Run(TCommand::FullScreen);
            break;
        }
    }

    void Load(const SoakFile& file)
    {
        ++loads_;
        const auto before = Snapshot();
        // Cleared first, so that the texts read below belong to this load alone.
        boxes_.Clear();
        const bool loaded = platform::RunHandler([&] { form_.Session().Load(file.Path); });
        EXPECT_EQ(loaded, file.Readable) << file.Path;
        if (!loaded) {
            ++failedLoads_;
            EXPECT_EQ(boxes_.Texts(), QStringList{support::CannotOpen(file.Path)});
            // The expected box is removed again, because Check takes any remaining text for an
            // unexpected error.
            boxes_.Clear();
            // The pool is emptied; the entry on the stage stays.
            EXPECT_EQ(form_.Pool().Entries().Count(), 0);
            EXPECT_EQ(form_.Step(), before.Step);
            EXPECT_EQ(Snapshot().Fields, before.Fields);
            // Without a file there are no names to compare, so presses after a failed load are
            // checked by the books alone.
            file_ = nullptr;
        } else {
            EXPECT_EQ(form_.Pool().Entries().Count(), file.Entries) << file.Path;
            EXPECT_EQ(form_.Step(), presentation::NoStep);
            EXPECT_EQ(form_.Pool().Fields().Count(), 0);
            // Keeps the address of the element in files_, not a copy.
            file_ = &file;
        }
        // Starts new books from the real count, which is 0 after a failure. The drawn names are
        // forgotten too, since a file loaded again may show the same ones.
        books_.Loaded(form_.Pool().Entries().Count());
        drawn_.clear();
    }

    // Runs one press of the draw key, then settles its books; an entry shown
    // must come from the file and must not have been drawn before.
    template <typename Action>
    void Press(Action&& action)
    {
        // Both snapshots are taken right around the action, so the difference is the work of this
        // press alone.
        const auto before = Snapshot();
        action();
        const auto outcome = books_.Settle(before, Snapshot());
        // A failed ASSERT returns only from this function. The caller goes on, and Run notices the
        // failure after Check.
        ASSERT_GE(outcome.Taken, 0);
        EXPECT_EQ(outcome.Broken, "");
        // A draw that took 3 entries skipped 2 blanks and showed the third. A press that took 4
        // and showed nothing met 4 blanks.
        const long long blanks = outcome.Kind == support::PoolBooks::Press::Draw ? outcome.Taken - 1 : outcome.Taken;
        blanksSkipped_ += blanks;
        if (outcome.Kind == support::PoolBooks::Press::Draw) {
            ++draws_;
            // Reading field 0 relies on the outcome being a draw, which shows an entry with at
            // least one field.
            const std::string& id = form_.Pool().Fields().At(0);
            if (file_ != nullptr && file_->Known) {
                EXPECT_TRUE(file_->Ids.count(id)) << "not in the file: " << id;
                // insert tells whether the name was new; a second draw of the same one gives
                // false.
                EXPECT_TRUE(drawn_.insert(id).second) << "drawn twice: " << id;
            }
        } else if (outcome.Kind == support::PoolBooks::Press::NothingLeft && outcome.Taken > 0) {
            // Counts presses that ran through trailing blanks and found nothing more. A press on
            // an already empty pool takes nothing and is left out.
            ++usedUp_;
        }
    }

    void Check(long long index, Command command)
    {
        SCOPED_TRACE(testing::Message() << "command " << index << " (" << static_cast<int>(command) << ")");
        const long long left = form_.Pool().Entries().Count();
        EXPECT_EQ(books_.Balance(left), "");
        if (file_ != nullptr && file_->Known) {
            EXPECT_LE(books_.BlanksTaken(), file_->Blanks);
            // Once the pool is empty, nothing may be missing: the names drawn must be the whole
            // set and the blanks taken must be all of them. Press has already noted the last entry
            // by now. For empty.csv both sides are empty.
            if (left == 0) {
                EXPECT_EQ(drawn_, file_->Ids);
                EXPECT_EQ(books_.BlanksTaken(), file_->Blanks);
            }
        }
        const int step = form_.Step();
        EXPECT_TRUE((step >= 0 && step <= presentation::ShownFields) || step == presentation::NoStep) << step;
        // The stage is compared with the view's actual size and not with the size asked for. It
        // must match after each command, including right after a resize.
        EXPECT_EQ(QSize(form_.Stage().Width(), form_.Stage().Height()), form_.View()->DeviceSize());
        EXPECT_TRUE(boxes_.Texts().isEmpty()) << boxes_.Texts().join(QStringLiteral(" | ")).toStdString();
    }

    TForm1& form_;
    const std::vector<SoakFile>& files_;
    support::ErrorBoxes& boxes_;
    // The standard fixes the numbers this engine gives for a seed. Taking remainders instead of
    // using the library's distributions, whose results may differ between implementations, keeps
    // the stream repeatable.
    std::mt19937_64 random_;
    int total_ = 0;

    const SoakFile* file_ = nullptr; // last load, when it succeeded
    support::PoolBooks books_{presentation::ShownFields};
    // First fields shown since the last load.
    std::set<std::string> drawn_;

    long long counts_[14] = {};
    long long loads_ = 0, failedLoads_ = 0, draws_ = 0, blanksSkipped_ = 0, usedUp_ = 0;
};

TEST(Soak, RandomCommandsKeepThePoolsBooks)
{
    // Sanitized builds run much slower, so they get a fifth of the commands.
    const long long commands = support::EnvCount("TESSARAN_SOAK_COMMANDS", support::UnderAsan ? 20'000 : 100'000);
    // A fixed seed, so every run tests the same commands; set one to explore.
    const auto seed = static_cast<std::uint64_t>(support::EnvCount("TESSARAN_SOAK_SEED", 20240601));
    std::printf("soak: %lld commands, seed %llu (TESSARAN_SOAK_SEED=%llu replays it)\n", commands, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    // Flushed before the run, so the seed is on the screen even if the program crashes or hangs
    // later.
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));

    support::TempDir dir;
    // Declared after dir, so it is destroyed first, while the folder still exists.
    const support::ScopedCurrentDir inDir(dir.Path(""));
    const std::vector<SoakFile> files = PrepareFiles(dir);
    {
        // The boxes come before the form so that they are still there while the form is destroyed.
        // The files, declared outside the block, outlive both.
        support::ErrorBoxes boxes;
        TForm1 form;
        form.show();

        Soak soak(form, files, boxes, seed);
        const auto start = std::chrono::steady_clock::now();
        soak.Run(commands);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Reached after a failure as well, because Run returns normally when it stops early.
        soak.Report();
        std::printf("soak: %.1f s (seed %llu)\n", seconds, static_cast<unsigned long long>(seed));
    }
}

} // namespace
