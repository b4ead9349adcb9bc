// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "TempDir.h"
#include "platform/ErrorHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using support::TempDir;
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// Each test in a fresh current folder, with its own records folder and the
// error boxes collected.
class RecordWindowTest : public testing::Test {
protected:
    // Just builds a path; a test may put a plain file there or delete the folder before it opens a
    // window.
    std::string Folder() const { return dir.Path("records"); }

    // A window recording into this test's folder.
    std::unique_ptr<TForm1> Window(TFormOptions options = {}) const
    {
        // Overwrites whatever record folder the caller set, while StartFile and ResumeRecord pass
        // through untouched.
        options.Record.Folder = Folder();
        return std::make_unique<TForm1>(std::move(options));
    }

    // Must stay the first member: inDir is built from dir.Path, and members are destroyed in
    // reverse, so inDir is gone before the folder it points into.
    TempDir dir;
    support::ScopedCurrentDir inDir{dir.Path("")};
    support::ErrorBoxes boxes;
};

// Draws until the pool is empty, one whole entry per round; returns the
// number of entries shown.
int DrawAll(TForm1& form)
{
    int shown = 0;
    for (;;) {
        if (!support::ShowNextField(form))
            return shown;
        ++shown;
        // The call above has already shown field one. An entry of two fields takes one more call;
        // one of five takes three more and stops at step 4, leaving the fifth field unshown.
        while (form.Step() < form.Pool().Fields().Count() && form.Step() < 4)
            support::ShowNextField(form);
    }
}

} // namespace

// Shift-JIS bytes of 当選 and 一等.
const char* const ShiftJisEntry = "\x93\x96\x91\x49,\x88\xEA\x93\x99";

TEST_F(RecordWindowTest, EachEntryShownIsOnDiskBeforeItsFirstFieldAppears)
{
    // Five lines: 1 has five fields, 2 is empty, 3 holds only spaces, 4 is the Shift-JIS entry and
    // 5 is a lone z. Three of them can be shown.
    const std::string data = dir.Write("data.csv", std::string("a,b,c,d,e\r\n\r\n   \r\n") + ShiftJisEntry + "\r\nz\r\n");
    auto form = Window();
    form->Session().Load("data.csv");
    std::set<std::uint64_t> lines;
    // The loop at the end of the body reveals the rest of the entry, so drawn counts entries and
    // not fields, and must match the rows on disk.
    for (std::size_t drawn = 1; support::ShowNextField(*form); ++drawn) {
        // The field fades in at the first timer step; the row is there already.
        ASSERT_EQ(form->Step(), 1);
        ASSERT_EQ(form->Sequence().CurrentWord().Fade, 0);
        // Read back from the file while the window is still open, so a row held in memory until
        // closing would fail here.
        const record::TRecord now = record::ReadRecord(form->Session().Record().Path());
        ASSERT_EQ(now.Rows.size(), drawn);
        const record::TRecordRow& row = now.Rows.back();
        lines.insert(row.Line);
        if (row.Line == 1)
            EXPECT_EQ(row.Fields, (std::vector<std::string>{"a", "b", "c", "d"}));
        else if (row.Line == 4)
            EXPECT_EQ(row.Fields, (std::vector<std::string>{"当選", "一等"}));
        else
            EXPECT_EQ(row.Fields, std::vector<std::string>{"z"});
        while (form->Step() < form->Pool().Fields().Count() && form->Step() < 4)
            support::ShowNextField(*form);
    }
    EXPECT_EQ(lines, (std::set<std::uint64_t>{1, 4, 5})) << "blank lines are used up unrecorded";
    const record::TRecord done = record::ReadRecord(form->Session().Record().Path());
    // Load was given the bare name, yet the record must hold the path that dir.Write returned.
    EXPECT_EQ(done.Source.DataFile, data);
    EXPECT_EQ(done.Source.Size, std::filesystem::file_size(data));
}

// Start-up, a file named at start, Open and a drop each begin a record of
// their own, named after the file loaded.
TEST_F(RecordWindowTest, EveryWayOfLoadingStartsANewRecord)
{
    dir.Write("data.csv", "a\nb\n");
    const std::string other = dir.Write("other.csv", "x\ny\n");
    // A file dropped on the window loads once the drop is over.
    const auto drop = [&](TForm1& form) {
        // Shown before the observer is added, so a Loaded event raised during show() is not taken
        // for the one the drop causes.
        form.show();
        bool loaded = false;
        const draw::TObservation seen = form.Session().Observe([&](draw::TDrawEvent event) {
            // Once set, the flag stays set whatever events follow.
            loaded = loaded || event == draw::TDrawEvent::Loaded;
        });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
        // The drop goes where the drag entered.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &dropped);
        // sendEvent returns before the deferred load has run; waiting here keeps the event loop
        // turning until it has.
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }));
    };
    struct Case {
        const char* what;
        TFormOptions options;
        std::function<void(TForm1&)> load;
        std::string dataFile;
    };
    // The first case loads the same data.csv again, so there a new record can come only from the
    // load itself, not from a change of file.
    const std::vector<Case> cases = {
        {"data.csv at start", {}, [](TForm1& form) { form.show(); }, dir.Path("data.csv")},
        {"a file named at start", {.StartFile = QString::fromStdString(other)}, [](TForm1& form) { form.show(); }, other},
        {"Open or a drop", {}, drop, other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Folder());
        auto form = Window(c.options);
        form->Session().Load("data.csv");
        ASSERT_TRUE(support::ShowNextField(*form));
        const std::string first = form->Session().Record().Path();
        c.load(*form);
        ASSERT_TRUE(support::ShowNextField(*form));
        EXPECT_NE(form->Session().Record().Path(), first);
        const record::TRecord second = record::ReadRecord(form->Session().Record().Path());
        EXPECT_EQ(second.Source.DataFile, c.dataFile);
        // One entry was drawn before the second load and one after; a record carried on would hold
        // two rows.
        EXPECT_EQ(second.Rows.size(), 1u);
    }
}

TEST_F(RecordWindowTest, AnUnwritableFolderIsSaidOnceOnStandardErrorPerLoad)
{
    dir.Write("data.csv", "a\nb\nc\n");
    // A plain file under the folder's name keeps the records folder from being created.
    dir.Write("records", "a file in the folder's place");
    const std::string log = dir.Path("stderr.txt");
    // Redirecting the descriptor itself catches the text whichever stream or library writes it;
    // the copy in saved puts standard error back afterwards.
    const int saved = ::dup(STDERR_FILENO);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    int shown = 0;
    {
        // The inner block destroys the window before standard error is restored, so anything it
        // prints while closing also lands in the log.
        auto form = Window();
        for (int load = 0; load < 2; ++load) {
            form->Session().Load("data.csv");
            shown += DrawAll(*form);
        }
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    // Two loads of three entries: drawing goes on although nothing can be recorded.
    EXPECT_EQ(shown, 6);
    std::ifstream in(log);
    std::vector<std::string> lines;
    // Other messages may share standard error, so only lines with this text count: two, one per
    // load, not six, one per entry.
    for (std::string line; std::getline(in, line);)
        if (line.find("抽選の記録を書き込めません") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no box in front of the audience";
}

TEST_F(RecordWindowTest, ResumeLeavesOutTheEntriesRecordedAndGoesOnInTheSameRecord)
{
    std::string text;
    // Single-field entries, so one ShowNextField call uses up one entry and the five calls below
    // record five.
    for (int i = 1; i <= 12; ++i)
        text += "e" + std::to_string(i) + "\n";
    dir.Write("data.csv", text);
    std::string path;
    {
        auto form = Window();
        form->Session().Load("data.csv");
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(support::ShowNextField(*form));
        path = form->Session().Record().Path();
    }
    std::filesystem::create_directory(dir.Path("elsewhere"));
    QDir::setCurrent(QString::fromStdString(dir.Path("elsewhere"))); // the record's path is absolute

    auto form = Window({.ResumeRecord = path});
    form->show();
    EXPECT_EQ(boxes.Texts(), QStringList());
    // 12 entries less the 5 recorded.
    EXPECT_EQ(form->Pool().Entries().Count(), 7);
    EXPECT_EQ(DrawAll(*form), 7);
    const record::TRecord all = record::ReadRecord(path);
    std::set<std::uint64_t> lines;
    // insert reports false for a line already in the set, so an entry drawn both before and after
    // the resume fails here.
    for (const record::TRecordRow& row : all.Rows)
        EXPECT_TRUE(lines.insert(row.Line).second) << "line " << row.Line << " twice";
    EXPECT_EQ(lines.size(), 12u);
}

TEST_F(RecordWindowTest, AResumeThatFailsIsReportedAndTheProgramStartsAsUsual)
{
    dir.Write("data.csv", "a\nb\nc\n");
    std::string path;
    {
        auto form = Window();
        form->Session().Load("data.csv");
        ASSERT_TRUE(support::ShowNextField(*form));
        path = form->Session().Record().Path();
    }
    const std::string data = dir.Path("data.csv");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string record;
        std::string message;
    };
    // The order matters: the last case deletes the records folder, and with it the record at path
    // that the first two cases resume. Its empty name still asks for a resume, hence the box.
    const std::vector<Case> cases = {
        {"changed data file", [&] { dir.Write("data.csv", "a\nb\nc\nd\n"); }, path,
            "データファイル " + data + " は記録の後で変更されています."},
        {"missing data file", [&] { std::filesystem::rename(data, data + ".gone"); }, path,
            "記録にあるデータファイル " + data + " は開けません."},
        {"not a record", [] {}, data, "ファイル " + data + " は抽選の記録ではありません."},
        {"no record at all", [&] { std::filesystem::remove_all(Folder()); }, "", "再開できる抽選の記録がありません."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before, which may have added a fourth entry or renamed the file.
        // Removing a .gone file that does not exist is no error.
        dir.Write("data.csv", "a\nb\nc\n");
        std::filesystem::remove(data + ".gone");
        c.prepare();
        // Taken after prepare; false just for the renamed file, where the pool must be empty and
        // there is nothing to draw.
        const bool hasData = std::filesystem::exists(data);
        boxes.Clear();
        auto form = Window({.ResumeRecord = c.record});
        form->show();
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromStdString(c.message)});
        // Then "data.csv" as without a resume, all of it, in a new record.
        EXPECT_EQ(form->Pool().Entries().Count(), hasData ? 3 + (std::string(c.what) == "changed data file") : 0);
        if (hasData) {
            ASSERT_TRUE(support::ShowNextField(*form));
            EXPECT_EQ(record::ReadRecord(form->Session().Record().Path()).Rows.size(), 1u) << "a new record";
        }
    }
}
