// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/DrawSession.h"
#include "draw/Verify.h"
#include "pool/PrizeList.h"
#include "record/Record.h"

#include "RunKilled.h"
#include "TempDir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using draw::TDrawEvent;
using draw::TDrawSession;
using support::RunKilled;
using support::TempDir;

// Twelve people, the fourth field of one of them a prize of its own that a
// prize draw must not show, and blank lines the draw skips.
std::string People()
{
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text += "No." + std::to_string(i) + ",dept,name" + std::to_string(i) + (i == 5 ? ",own prize\n" : "\n") + (i % 4 == 0 ? "\n" : "");
    return text;
}

constexpr const char* Prizes = "3,C\n2,B\n1,A\n";

class PrizeDrawTest : public testing::Test {
protected:
    PrizeDrawTest()
    {
        data = dir.Write("data.csv", People());
        prizes = dir.Write("prizes.csv", Prizes);
        session.Seed(7);
    }

    // Recording into the test's folder; a record that cannot be written fails the test.
    draw::TSessionOptions Options() const
    {
        return {.Record = {.Folder = dir.Path("records"), .Warn = [](const std::string& message) { ADD_FAILURE() << message; }}};
    }

    // What the stage shows at a place for the entry drawn last; "-" for nothing.
    std::string Stage(int place) const
    {
        for (const draw::TStagePlace& at : session.Places())
            if (at.Place == place)
                return std::string(session.PlaceText(at).Bytes);
        return "-";
    }

    // The prizes given, "C 1/3", in the order given.
    static std::vector<std::string> Given(const TDrawSession& s)
    {
        std::vector<std::string> given;
        for (const draw::TWinner& winner : s.Winners())
            if (!winner.Voided)
                given.push_back(winner.Prize + " " + winner.Position);
        return given;
    }

    TempDir dir;
    std::string data;
    std::string prizes;
    TDrawSession session{Options()};
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Presses (d: draw, v: void) and the prizes they leave given: a void gives
// its prize to the next draw, a second void or a void before any draw does
// nothing, and past the last prize nothing more is drawn.
TEST_F(PrizeDrawTest, VoidsGiveThePrizeToTheNextDraw)
{
    struct Case {
        const char* presses;
        std::vector<std::string> given;
        std::size_t voids;
    };
    const std::vector<Case> cases = {
        {"ddd", {"C 1/3", "C 2/3", "C 3/3"}, 0},
        {"vdvvd", {"C 1/3"}, 1},
        {"dvdvd", {"C 1/3"}, 2},
        {"dddvdd", {"C 1/3", "C 2/3", "C 3/3", "B 1/2"}, 1},
        {"ddddddvdddd", {"C 1/3", "C 2/3", "C 3/3", "B 1/2", "B 2/2", "A 1/1"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        session.Load(data);
        ASSERT_NE(session.PrizeList(), nullptr);
        std::set<long long> lines;
        for (const char* press = c.presses; *press != '\0'; ++press) {
            if (*press == 'v') {
                session.Void();
                EXPECT_FALSE(session.CanVoid());
                EXPECT_EQ(Stage(0), "-") << "nothing of a voided entry is left to show";
                continue;
            }
            const bool more = session.CanDraw();
            ASSERT_EQ(session.Draw(), more);
            if (!more)
                continue;
            EXPECT_TRUE(lines.insert(session.Winners().back().Line).second) << "an entry drawn twice";
            EXPECT_EQ(Stage(3), session.Winners().back().Prize) << "the prize is the fourth field";
        }
        EXPECT_EQ(Given(session), c.given);
        const record::TRecord written = record::ReadRecord(session.Record().Path());
        EXPECT_EQ(written.Voids.size(), c.voids);
        EXPECT_EQ(written.Rows.size(), session.Winners().size());
        for (std::size_t i = 0; i < written.Rows.size(); ++i)
            EXPECT_EQ(written.Rows[i].Prize, session.Winners()[i].Prize);
    }
    EXPECT_FALSE(session.CanDraw()) << "every prize given";
    EXPECT_FALSE(session.Draw());
}

// The stage: fields one to three as drawn, then the prize in the fourth
// place, never the entry's own fourth field; without a prize list the
// entry's own four, as before.
TEST_F(PrizeDrawTest, TheStageShowsThePrizeAsTheFourthField)
{
    const auto shownOnStage = [this] {
        std::vector<std::string> shown;
        for (const draw::TStagePlace& at : session.Places())
            shown.push_back(std::to_string(at.Place) + ":" + std::string(session.PlaceText(at).Bytes));
        return shown;
    };
    std::filesystem::create_directory(dir.Path("plain"));
    session.Load(dir.Write("plain/data.csv", "No.5,dept,name5,own-prize\nNo.6\n"));
    while (session.Draw()) {
        const std::vector<std::string> own = {"0:No.5", "1:dept", "2:name5", "3:own-prize"};
        EXPECT_EQ(shownOnStage(), session.Winners().back().Line == 1 ? own : std::vector<std::string>{"0:No.6"});
    }

    session.Load(data);
    while (session.Draw()) {
        const draw::TWinner& winner = session.Winners().back();
        EXPECT_EQ(shownOnStage(), (std::vector<std::string>{"0:" + winner.Shown[0], "1:dept", "2:" + winner.Shown[2], "3:" + winner.Prize}))
            << "line " << winner.Line;
        EXPECT_EQ(winner.Shown.size(), 3u) << "the entry's own fourth field is not shown";
    }
}

// A broken prize list refuses the load: the box names the file and line,
// and nothing is drawn until a load succeeds.
TEST_F(PrizeDrawTest, ABrokenPrizeListLeavesNothingToDraw)
{
    dir.Write("prizes.csv", "3,C\n0,B\n");
    try {
        session.Load(data);
        FAIL() << "a broken prize list was taken";
    } catch (const pool::TPrizeListError& error) {
        EXPECT_EQ(error.Line(), 2u);
        EXPECT_NE(std::string(error.what()).find("prizes.csv"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(session.CanDraw());
    EXPECT_FALSE(session.Draw());
    EXPECT_TRUE(session.Record().Path().empty());

    dir.Write("prizes.csv", Prizes);
    session.Load(data);
    EXPECT_TRUE(session.Draw());
    EXPECT_EQ(session.Winners().back().Prize, "C");
}

// A draw killed at several points and resumed in a new session: every prize
// not given yet is given exactly once, no entry drawn or voided comes up
// again, and the whole record then replays.
TEST_F(PrizeDrawTest, AKilledPrizeDrawResumesAtTheNextPrize)
{
    for (const char* before : {"d", "dv", "dddv", "dddddd", "ddvdddd"}) {
        SCOPED_TRACE(before);
        std::filesystem::remove_all(dir.Path("records"));
        ASSERT_NO_FATAL_FAILURE(RunKilled([&] {
            TDrawSession child(Options());
            child.Seed(11);
            child.Load(data);
            for (const char* press = before; *press != '\0'; ++press)
                *press == 'd' ? void(child.Draw()) : child.Void();
        }));

        TDrawSession resumed(Options());
        resumed.Seed(5);
        resumed.Resume("");
        EXPECT_FALSE(resumed.CanVoid()) << "the draw before a resume is not on the stage";
        const std::string presses = before;
        EXPECT_EQ(resumed.Winners().size(), static_cast<std::size_t>(std::count(presses.begin(), presses.end(), 'd')))
            << "read back, voided ones too";
        // A winner voided after the resume as well, then the rest drawn.
        if (resumed.Draw())
            resumed.Void();
        while (resumed.Draw()) {
        }
        std::set<long long> lines;
        for (const draw::TWinner& winner : resumed.Winners())
            EXPECT_TRUE(lines.insert(winner.Line).second) << "line " << winner.Line << " drawn twice";
        EXPECT_EQ(Given(resumed), (std::vector<std::string>{"C 1/3", "C 2/3", "C 3/3", "B 1/2", "B 2/2", "A 1/1"}));

        const draw::TVerdict verdict = draw::VerifyRecordFile(resumed.Record().Path());
        EXPECT_TRUE(verdict.Follows) << verdict.Message;
    }
}

// A record from before prize lists resumes as it always did.
TEST_F(PrizeDrawTest, AVersionOneRecordStillResumes)
{
    std::filesystem::create_directories(dir.Path("records"));
    std::filesystem::create_directory(dir.Path("plain"));
    const std::string plain = dir.Write("plain/data.csv", "a\nb\nc\n");
    pool::TEntryPool loaded;
    loaded.Load(plain);
    const std::string path = dir.Write("records/old.record.csv",
        "\"Tessaran draw record\",1\n\"data file\",\"" + plain + "\"\n\"size\",\"" + std::to_string(loaded.FileSize())
            + "\"\n\"xxh3-128\",\"" + loaded.Fingerprint().Hex()
            + "\"\n\"loaded\",\"t\"\n\"order\",\"time\",\"line\",\"field 1\"\n\"1\",\"t\",\"2\",\"b\"\n");
    session.Resume(path);
    EXPECT_EQ(session.PrizeList(), nullptr);
    std::set<long long> lines;
    while (session.Draw())
        lines.insert(session.Winners().back().Line);
    EXPECT_EQ(lines, (std::set<long long>{1, 3}));
    EXPECT_EQ(session.Winners().front().Line, 2) << "read back";
    const record::TRecord done = record::ReadRecord(path);
    EXPECT_EQ(done.Version, 1);
    EXPECT_EQ(done.Rows.size(), 3u);
    EXPECT_FALSE(draw::VerifyRecord(done).Follows) << "a version 1 record notes no generator state";
}

// The check of a record: an intact one follows; an edited row, a void moved,
// or a data file or prize list changed since is named.
TEST_F(PrizeDrawTest, VerifyNamesWhatDoesNotFollow)
{
    session.Load(data);
    for (const char press : std::string("dddvddvdd"))
        press == 'd' ? void(session.Draw()) : session.Void();
    const std::string path = session.Record().Path();
    const std::string text = ReadFile(path);
    const record::TRecord intact = record::ReadRecord(path);
    ASSERT_EQ(intact.Rows.size(), 7u);

    const draw::TVerdict good = draw::VerifyRecordFile(path);
    EXPECT_TRUE(good.Follows);
    EXPECT_EQ(good.Message, "7 draws, 2 voids: all follow from the record");

    struct Case {
        const char* what;
        std::function<void(record::TRecord&)> edit;
        std::string message;
    };
    const std::string line3 = std::to_string(intact.Rows[2].Line);
    const std::vector<Case> cases = {
        {"a winner put in by hand", [](record::TRecord& r) { r.Rows[2].Line = r.Rows[2].Line % 12 + 1; },
            "抽選 3 番は記録どおりではありません: 抽選では " + line3 + " 行目"},
        {"a name changed", [](record::TRecord& r) { r.Rows[4].Fields[2] = "someone"; },
            "抽選 5 番は記録どおりではありません: 項目が"},
        {"a prize changed", [](record::TRecord& r) { r.Rows[0].Prize = "A"; },
            "抽選 1 番は記録どおりではありません: 抽選では「C」、記録では「A」です"},
        {"a void taken out", [](record::TRecord& r) { r.Voids.erase(r.Voids.begin()); },
            "抽選 4 番は記録どおりではありません: 抽選では「B」"},
        {"a void of an earlier draw", [](record::TRecord& r) { r.Voids[0].Order = 1; }, "取り消し void 1 は記録どおりではありません"},
        {"a stretch without its state", [](record::TRecord& r) { r.Stretches[0].Generator.reset(); },
            "記録の "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record::TRecord edited = intact;
        c.edit(edited);
        const draw::TVerdict verdict = draw::VerifyRecord(edited);
        EXPECT_FALSE(verdict.Follows);
        EXPECT_EQ(verdict.Message.substr(0, c.message.size()), c.message) << verdict.Message;
    }

    dir.Write("prizes.csv", "3,C\n2,B\n1,AA\n");
    EXPECT_EQ(draw::VerifyRecordFile(path).Message, "賞品リスト " + prizes + " は記録の後で変更されています");
    dir.Write("prizes.csv", Prizes);
    dir.Write("data.csv", People() + "No.13\n");
    EXPECT_EQ(draw::VerifyRecordFile(path).Message, "データファイル " + data + " は記録の後で変更されています");
    EXPECT_FALSE(draw::VerifyRecordFile(dir.Path("none.record.csv")).Follows);
}
