// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/DrawSession.h"
#include "record/Record.h"

#include "EntryText.h"
#include "PoolHook.h"
#include "SessionHook.h"
#include "TempDir.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using draw::TDrawEvent;
using draw::TDrawSession;
using support::TempDir;

// A session whose record goes to a private folder on a fixed clock, and
// which notes everything it announces.
class DrawSessionTest : public testing::Test {
protected:
    DrawSessionTest()
    {
        session.Seed(3);
        observation = session.Observe([this](TDrawEvent event) { heard.push_back(event); });
    }

    // Recording into the test's folder on a fixed clock; fieldText as the session's.
    draw::TSessionOptions Options(draw::TFieldText fieldText = {}) const
    {
        return {.Record = {.Folder = dir.Path("records"),
                    .Warn = [](const std::string& message) { FAIL() << message; },
                    .Now = [] { return std::time_t{1797242733}; }},
            .FieldText = std::move(fieldText)};
    }

    TempDir dir;
    TDrawSession session{Options()};
    std::vector<TDrawEvent> heard;
    draw::TObservation observation;
};

std::vector<std::string> FieldsOf(const pool::TDrawnEntry& drawn)
{
    std::vector<std::string> fields;
    for (long long i = 0; i < drawn.Fields.Count(); ++i)
        fields.push_back(drawn.Fields.At(i));
    return fields;
}

} // namespace

// Blank entries are taken on the way and never drawn; every entry with fields
// is drawn once, recorded with the fields the stage shows and announced.
TEST_F(DrawSessionTest, DrawsEveryEntryWithFieldsOnceAndRecordsIt)
{
    const std::string data = dir.Write("data.csv", "\n1,a,b,c,d,e\n\n2,f\n\n\n3\n\n");
    session.Load(data);
    EXPECT_EQ(heard, std::vector<TDrawEvent>{TDrawEvent::Loaded});
    EXPECT_EQ(session.LastEntry().Line, 0u);

    std::vector<std::uint64_t> lines;
    while (session.Draw()) {
        EXPECT_GT(session.LastEntry().Fields.Count(), 0);
        lines.push_back(session.LastEntry().Line);
        EXPECT_EQ(heard.back(), TDrawEvent::Drawn);
    }
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::uint64_t>{2, 4, 7}));
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(session.Pool().Entries().Count(), 0) << "the blank entries left are used up too";

    const record::TRecord written = record::ReadRecord(session.Record().Path());
    ASSERT_EQ(written.Rows.size(), 3u);
    for (const record::TRecordRow& row : written.Rows) {
        const std::vector<std::vector<std::string>> shown = {{"1", "a", "b", "c"}, {"2", "f"}, {"3"}};
        const std::size_t which = row.Line == 2 ? 0 : row.Line == 4 ? 1 : 2;
        EXPECT_EQ(row.Fields, shown[which]) << "line " << row.Line;
    }
}

// The record gets the fields as FieldText spells them, the rest as they are.
TEST_F(DrawSessionTest, RecordsTheFieldsAsFieldTextSpellsThem)
{
    TDrawSession spelled(Options([](std::string_view bytes, pool::TCodePage) { return "<" + std::string(bytes) + ">"; }));
    spelled.Load(dir.Write("data.csv", "x,y\n"));
    ASSERT_TRUE(spelled.Draw());
    EXPECT_EQ(FieldsOf(spelled.LastEntry()), (std::vector<std::string>{"x", "y"}));
    const record::TRecord written = record::ReadRecord(spelled.Record().Path());
    ASSERT_EQ(written.Rows.size(), 1u);
    EXPECT_EQ(written.Rows[0].Fields, (std::vector<std::string>{"<x>", "<y>"}));
}

// A pool of only blank entries: nothing is drawn, announced or recorded,
// and the blank taken last is what was drawn last.
TEST_F(DrawSessionTest, OnlyBlankEntriesLeftDrawNothing)
{
    session.Load(dir.Write("data.csv", "a\n"));
    ASSERT_TRUE(session.Draw());
    pool::TEntryPoolTestHook::SetEntries(draw::TDrawSessionTestHook::Pool(session), support::EntriesFromText("\n\n"));
    heard.clear();
    EXPECT_FALSE(session.Draw());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(session.LastEntry().Fields.Count(), 0);
    EXPECT_NE(session.LastEntry().Line, 0u);
    EXPECT_EQ(record::ReadRecord(session.Record().Path()).Rows.size(), 1u);
}

// A failed load announces nothing and keeps the entry drawn last on show;
// the record stops until the next load.
TEST_F(DrawSessionTest, FailedLoadKeepsTheEntryDrawnLast)
{
    session.Load(dir.Write("data.csv", "a,b\nc,d\n"));
    ASSERT_TRUE(session.Draw());
    const std::vector<std::string> shown = FieldsOf(session.LastEntry());
    heard.clear();
    EXPECT_THROW(session.Load(dir.Path("missing.csv")), pool::TFileOpenError);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(FieldsOf(session.LastEntry()), shown);
    EXPECT_EQ(session.Pool().Entries().Count(), 0);
    EXPECT_FALSE(session.Record().Writing());
}

// Resuming takes out what the record lists and goes on writing to it; a
// changed data file is refused with the pool empty, and observers hear of the
// load either way so no window goes on showing the old pool.
TEST_F(DrawSessionTest, ResumeGoesOnOrRefusesAChangedFile)
{
    const std::string data = dir.Write("data.csv", "a\nb\nc\n");
    session.Load(data);
    ASSERT_TRUE(session.Draw());
    const std::string recordPath = session.Record().Path();

    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "same file");
        TDrawSession resumed(Options());
        std::vector<TDrawEvent> events;
        const draw::TObservation seen = resumed.Observe([&](TDrawEvent event) { events.push_back(event); });
        if (changed) {
            dir.Write("data.csv", "a\nb\nc\nd\n");
            EXPECT_THROW(resumed.Resume(""), record::TRecordError);
            EXPECT_EQ(resumed.Pool().Entries().Count(), 0);
        } else {
            resumed.Resume("");
            EXPECT_EQ(resumed.Pool().Entries().Count(), 2);
            ASSERT_TRUE(resumed.Draw());
            EXPECT_EQ(resumed.Record().Path(), recordPath);
            EXPECT_EQ(record::ReadRecord(recordPath).Rows.size(), 2u);
        }
        EXPECT_EQ(events.front(), TDrawEvent::Loaded);
    }
}

// Any number of observers hear each event in the order they came; one that
// is let go hears no more, and one may outlive its session.
TEST(DrawSessionObservers, EachHearsUntilLetGo)
{
    TempDir dir;
    const std::string data = dir.Write("data.csv", "a\nb\nc\n");
    auto session = std::make_unique<TDrawSession>(draw::TSessionOptions{.Record = {.Enabled = false}});
    std::vector<std::string> heard;
    draw::TObservation first = session->Observe([&](TDrawEvent) { heard.push_back("first"); });
    auto second = std::make_unique<draw::TObservation>(session->Observe([&](TDrawEvent) { heard.push_back("second"); }));
    // One observer letting another go while being told: the other still hears this event, then no more.
    draw::TObservation third;
    third = session->Observe([&](TDrawEvent) {
        heard.push_back("third");
        second.reset();
    });

    session->Load(data);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));
    heard.clear();
    ASSERT_TRUE(session->Draw());
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

    first = draw::TObservation();
    heard.clear();
    ASSERT_TRUE(session->Draw());
    EXPECT_EQ(heard, (std::vector<std::string>{"third"}));

    session.reset(); // third goes after its session without harm
}

// Where the stage shows an entry: its own fields one to a place, and in a
// prize draw the prize in the fourth place instead of the entry's fourth.
TEST(PlaceEntry, OwnFieldsThenThePrizeInTheFourthPlace)
{
    struct Case {
        long long fields;
        bool prizeDraw;
        std::vector<std::pair<int, int>> places; // place, field (-1: the prize)
    };
    const Case cases[] = {
        {0, false, {}},
        {1, false, {{0, 0}}},
        {4, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {6, false, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {1, true, {{0, 0}, {3, -1}}},
        {3, true, {{0, 0}, {1, 1}, {2, 2}, {3, -1}}},
        {5, true, {{0, 0}, {1, 1}, {2, 2}, {3, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fields) + (c.prizeDraw ? " fields, prize draw" : " fields"));
        const draw::TStagePlaces places = draw::PlaceEntry(c.fields, c.prizeDraw);
        std::vector<std::pair<int, int>> got;
        for (const draw::TStagePlace& place : places)
            got.emplace_back(place.Place, place.Field);
        EXPECT_EQ(got, c.places);
        EXPECT_EQ(places.OwnFields, static_cast<int>(c.places.size()) - (c.prizeDraw ? 1 : 0));
    }
}

// A load starts the stage's side of the draw afresh, whatever the draw
// before it left: an entry half shown, one voided, blank entries used up.
// A load that fails leaves the entry on the stage to be finished.
TEST_F(DrawSessionTest, ALoadLeavesNothingOfTheDrawBefore)
{
    const std::string data = dir.Write("data.csv", "a,b,c\nd,e\n");
    const std::string blanks = dir.Write("blanks.csv", "x\n\n \n");
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> before;
    };
    const std::vector<Case> cases = {
        {"an entry half shown", data, [this] { ASSERT_TRUE(session.Draw()); session.ShowNextPlace(); }},
        {"an entry voided", data, [this] { ASSERT_TRUE(session.Draw()); session.Void(); }},
        {"blank entries used up", blanks, [this] { ASSERT_TRUE(session.Draw()); ASSERT_FALSE(session.Draw()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.Load(c.file);
        c.before();
        session.Load(data);
        EXPECT_FALSE(session.OnStage());
        EXPECT_EQ(session.Places().Count, 0);
        EXPECT_EQ(session.Shown(), 0);
        EXPECT_EQ(session.Standing(), nullptr);
        EXPECT_FALSE(session.CanVoid());
        EXPECT_TRUE(session.Winners().empty());
        EXPECT_EQ(session.NextPress().Kind, draw::TPressKind::Draw);

        ASSERT_TRUE(session.Draw());
        EXPECT_TRUE(session.OnStage());
        EXPECT_EQ(session.Places().Count, static_cast<int>(session.LastEntry().Fields.Count()));
        EXPECT_EQ(session.Shown(), 0);
        ASSERT_NE(session.Standing(), nullptr);
        EXPECT_EQ(session.NextPress().Kind, draw::TPressKind::ShowField);
        EXPECT_TRUE(session.CanVoid());
    }

    session.ShowNextPlace();
    EXPECT_THROW(session.Load(dir.Path("missing.csv")), pool::TFileOpenError);
    EXPECT_TRUE(session.OnStage());
    EXPECT_EQ(session.Shown(), 1);
    EXPECT_EQ(session.NextPress().Kind, draw::TPressKind::ShowField) << "the entry on the stage can be finished";
    EXPECT_FALSE(session.CanVoid()) << "its record has stopped";
}
