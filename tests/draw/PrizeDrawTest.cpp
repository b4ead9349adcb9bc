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
#include <sstream>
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
        return {.Record = {.Folder = dir.Path("records"), .Warn = [](const pool::TMessage& message) { ADD_FAILURE() << message.Text(); }}};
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
        EXPECT_TRUE(verdict.Follows) << verdict.Message.Text();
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
    EXPECT_EQ(good.Message, (pool::TMessage{pool::TMessageKind::VerifyFollows, {"7", "2"}}));

    // What each message says, in either language, is the wording's own test.
    using enum pool::TMessageKind;
    struct Case {
        const char* what;
        std::function<void(record::TRecord&)> edit;
        pool::TMessage message;
    };
    const auto line = [&](int row) { return std::to_string(intact.Rows[row].Line); };
    const std::vector<Case> cases = {
        {"a winner put in by hand", [](record::TRecord& r) { r.Rows[2].Line = r.Rows[2].Line % 12 + 1; },
            {VerifyLineDiffers, {"3", line(2), std::to_string(intact.Rows[2].Line % 12 + 1)}}},
        {"a name changed", [](record::TRecord& r) { r.Rows[4].Fields[2] = "someone"; }, {VerifyFieldsDiffer, {"5", line(4)}}},
        {"a prize changed", [](record::TRecord& r) { r.Rows[0].Prize = "A"; }, {VerifyPrizeDiffers, {"1", "C", "A"}}},
        {"a void taken out", [](record::TRecord& r) { r.Voids.erase(r.Voids.begin()); },
            {VerifyPrizeDiffers, {"4", "B", intact.Rows[3].Prize}}},
        {"a void of an earlier draw", [](record::TRecord& r) { r.Voids[0].Order = 1; },
            {VerifyVoidNotLast, {"1", std::to_string(intact.Voids[0].AfterRows)}}},
        {"a stretch without its state", [](record::TRecord& r) { r.Stretches[0].Generator.reset(); },
            {VerifyNoGenerator, {intact.Stretches[0].Time}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record::TRecord edited = intact;
        c.edit(edited);
        const draw::TVerdict verdict = draw::VerifyRecord(edited);
        EXPECT_FALSE(verdict.Follows);
        EXPECT_EQ(verdict.Message, c.message) << verdict.Message.Text();
    }

    dir.Write("prizes.csv", "3,C\n2,B\n1,AA\n");
    EXPECT_EQ(draw::VerifyRecordFile(path).Message.Text(), "賞品リスト " + prizes + " は記録の後で変更されています");
    dir.Write("prizes.csv", Prizes);
    dir.Write("data.csv", People() + "No.13\n");
    EXPECT_EQ(draw::VerifyRecordFile(path).Message.Text(), "データファイル " + data + " は記録の後で変更されています");
    EXPECT_FALSE(draw::VerifyRecordFile(dir.Path("none.record.csv")).Follows);
}

namespace {

// The batch on the stage as "line line -" per card, "-" for a voided one.
std::string Cards(const TDrawSession& s)
{
    std::string cards;
    if (const draw::TBatch* batch = s.Batch()) {
        for (const draw::TCard& card : batch->Cards)
            cards += (cards.empty() ? "" : " ") + (card.Voided ? std::string("-") : std::to_string(s.Winners()[card.Winner].Line));
    }
    return cards;
}

} // namespace

// A tier drawn several at a press: a press (p) draws the batch, or what is
// left of the tier; a void of a card (its number) marks it, and the next
// press draws into that card's place only. A tier of one at a press is
// drawn field by field, as ever.
TEST_F(PrizeDrawTest, ABatchTierDrawsSeveralAtAPressAndRefillsVoidedCards)
{
    struct Case {
        const char* list;
        const char* script;
        std::vector<std::size_t> cardsAtPress; // cards on the stage after each press; 0: one entry
        std::vector<std::vector<std::size_t>> filled; // which cards each batch press filled
        std::vector<std::string> given;
    };
    const std::vector<Case> cases = {
        {"5/2,C\n1,A\n", "pppp", {2, 2, 1, 0}, {{0, 1}, {0, 1}, {0}}, {"C 1/5", "C 2/5", "C 3/5", "C 4/5", "C 5/5", "A 1/1"}},
        {"5/9,C\n", "p", {5}, {{0, 1, 2, 3, 4}}, {"C 1/5", "C 2/5", "C 3/5", "C 4/5", "C 5/5"}},
        // A card drawn again is for the place in the tier its voided winner had.
        {"4/3,C\n", "p2p", {3, 3}, {{0, 1, 2}, {1}}, {"C 1/4", "C 3/4", "C 2/4"}},
        {"4/3,C\n", "p31pp", {3, 3, 1}, {{0, 1, 2}, {0, 2}, {0}}, {"C 2/4", "C 1/4", "C 3/4", "C 4/4"}},
        // A replacement can be voided again; a card voided twice is one void.
        {"6/3,C\n", "p22p2pp", {3, 3, 3, 3}, {{0, 1, 2}, {1}, {1}, {0, 1, 2}},
            {"C 1/6", "C 3/6", "C 2/6", "C 4/6", "C 5/6", "C 6/6"}},
        // A void of a card with one entry on the stage voids nothing.
        {"3,C\n2/2,B\n", "ppp1p", {0, 0, 0, 2}, {{0, 1}}, {"C 1/3", "C 2/3", "C 3/3", "B 1/2", "B 2/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.script);
        dir.Write("prizes.csv", c.list);
        session.Load(data);
        std::vector<std::size_t> cardsAtPress;
        std::vector<std::vector<std::size_t>> filled;
        for (const char* step = c.script; *step != '\0'; ++step) {
            if (*step >= '1' && *step <= '9') {
                session.VoidCard(static_cast<std::size_t>(*step - '1'));
                EXPECT_FALSE(session.CanVoidCard(static_cast<std::size_t>(*step - '1')));
                continue;
            }
            const std::string before = Cards(session);
            const draw::TNextPress next = session.NextDraw();
            ASSERT_EQ(next.Kind, draw::TPressKind::Draw);
            ASSERT_TRUE(session.DrawPress());
            const draw::TBatch* batch = session.Batch();
            cardsAtPress.push_back(batch ? batch->Cards.size() : 0);
            if (batch == nullptr) {
                EXPECT_EQ(next.Cards, 0u);
                EXPECT_EQ(session.Places().Count, 4) << "one entry, shown field by field";
                continue;
            }
            EXPECT_EQ(next.Cards, batch->Filled.size()) << "the press drew what the console said it would";
            filled.push_back(batch->Filled);
            if (next.Refill) {
                // The cards not voided keep their winners, in their places.
                std::istringstream was(before), now(Cards(session));
                std::string a, b;
                for (std::size_t card = 0; was >> a && now >> b; ++card) {
                    const bool refilled = std::find(batch->Filled.begin(), batch->Filled.end(), card) != batch->Filled.end();
                    EXPECT_EQ(refilled, a == "-") << "card " << card + 1;
                    if (!refilled) {
                        EXPECT_EQ(a, b) << "card " << card + 1;
                    }
                }
            }
        }
        EXPECT_EQ(cardsAtPress, c.cardsAtPress);
        EXPECT_EQ(filled, c.filled);
        std::set<long long> lines;
        for (const draw::TWinner& winner : session.Winners())
            EXPECT_TRUE(lines.insert(winner.Line).second) << "line " << winner.Line << " drawn twice";
        const record::TRecord written = record::ReadRecord(session.Record().Path());
        EXPECT_EQ(written.Rows.size(), session.Winners().size());
        std::vector<std::string> given;
        for (const draw::TWinner& winner : session.Winners())
            if (!winner.Voided)
                given.push_back(winner.Prize + " " + winner.Position);
        EXPECT_EQ(given, c.given);
        const draw::TVerdict verdict = draw::VerifyRecordFile(session.Record().Path());
        EXPECT_TRUE(verdict.Follows) << verdict.Message.Text();
    }
}

// Every row of a batch is on the disk when the session says it is drawn,
// before any card of it can show.
TEST_F(PrizeDrawTest, EveryRowOfABatchIsRecordedBeforeItShows)
{
    dir.Write("prizes.csv", "10/4,C\n");
    session.Load(data);
    std::vector<std::size_t> onDisk;
    draw::TObservation drawn = session.Observe([&](TDrawEvent event) {
        if (event == TDrawEvent::Drawn)
            onDisk.push_back(record::ReadRecord(session.Record().Path()).Rows.size());
    });
    while (session.DrawPress()) {
    }
    EXPECT_EQ(onDisk, (std::vector<std::size_t>{4, 8, 10}));
}

// Killed in the middle of a batch tier, with a card voided and not yet
// drawn again: the resume goes on with the next batch, nobody comes up twice
// and the record replays, a void after the resume included.
TEST_F(PrizeDrawTest, AKilledBatchTierResumesWithTheNextBatch)
{
    dir.Write("prizes.csv", "8/3,C\n1,A\n");
    for (const char* before : {"p", "p2", "pp1p", "pp"}) {
        SCOPED_TRACE(before);
        std::filesystem::remove_all(dir.Path("records"));
        ASSERT_NO_FATAL_FAILURE(RunKilled([&] {
            TDrawSession child(Options());
            child.Seed(11);
            child.Load(data);
            for (const char* step = before; *step != '\0'; ++step)
                *step == 'p' ? void(child.DrawPress()) : child.VoidCard(static_cast<std::size_t>(*step - '1'));
        }));

        TDrawSession resumed(Options());
        resumed.Seed(5);
        resumed.Resume("");
        EXPECT_EQ(resumed.Batch(), nullptr) << "the cards before a resume are not on the stage";
        const pool::TPrizeSequence& prizes = *resumed.Prizes();
        const draw::TNextPress next = resumed.NextPress();
        EXPECT_FALSE(next.Refill);
        EXPECT_EQ(next.Cards, std::min<std::uint32_t>(3, prizes.Remaining(0)));
        ASSERT_TRUE(resumed.DrawPress());
        resumed.VoidCard(0);
        while (resumed.DrawPress()) {
        }
        std::set<long long> lines;
        std::size_t given = 0;
        for (const draw::TWinner& winner : resumed.Winners()) {
            EXPECT_TRUE(lines.insert(winner.Line).second) << "line " << winner.Line << " drawn twice";
            given += winner.Voided ? 0 : 1;
        }
        EXPECT_EQ(given, 9u) << "every prize given once";
        const draw::TVerdict verdict = draw::VerifyRecordFile(resumed.Record().Path());
        EXPECT_TRUE(verdict.Follows) << verdict.Message.Text();
    }
}

// A void in a batch tier must be of a card on the stage: one of an earlier
// batch, or of a card already voided, does not follow.
TEST_F(PrizeDrawTest, VerifyTakesVoidsOfTheBatchOnTheStageOnly)
{
    dir.Write("prizes.csv", "9/3,C\n");
    session.Load(data);
    session.DrawPress();
    session.DrawPress();
    session.VoidCard(1);
    session.VoidCard(2);
    session.DrawPress();
    const record::TRecord intact = record::ReadRecord(session.Record().Path());
    ASSERT_EQ(intact.Rows.size(), 8u);
    ASSERT_EQ(intact.Voids.size(), 2u);
    EXPECT_TRUE(draw::VerifyRecord(intact).Follows);

    using enum pool::TMessageKind;
    struct Case {
        const char* what;
        std::function<void(record::TRecord&)> edit;
        pool::TMessage message;
    };
    const std::vector<Case> cases = {
        {"a card of the batch before", [](record::TRecord& r) { r.Voids[0].Order = 2; }, {VerifyVoidNotLast, {"2", "6"}}},
        {"in the middle of a batch's rows", [](record::TRecord& r) { r.Voids[1].AfterRows = 5; }, {VerifyNothingToVoid, {"6"}}},
        {"the same card twice", [](record::TRecord& r) { r.Voids[1].Order = r.Voids[0].Order; },
            {VerifyVoidNotLast, {std::to_string(intact.Voids[0].Order), "6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record::TRecord edited = intact;
        c.edit(edited);
        const draw::TVerdict verdict = draw::VerifyRecord(edited);
        EXPECT_FALSE(verdict.Follows);
        EXPECT_EQ(verdict.Message, c.message) << verdict.Message.Text();
    }
}
