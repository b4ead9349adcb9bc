// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryPool.h"
#include "pool/Random.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(Random, ReproducesTheWorkedExample)
{
    pool::TRandom random;
    random.Seed(0);
    EXPECT_EQ(random.Next(), 346u);
    EXPECT_EQ(random.Next(), 13854878u);
    EXPECT_EQ(random.Next(), 1621890440u);

    // Seeding again restarts the sequence. The first value is 346 once more, and its remainder by
    // 10 is the index 6 of a first draw from ten entries.
    random.Seed(0);
    EXPECT_EQ(random.Next() % 10, 6u);

    random.Seed(1000000000u);
    EXPECT_EQ(random.Next(), 892468699u);
}

TEST(Random, OneSeedGivesOneSequenceAndValuesStayIn31Bits)
{
    pool::TRandom a, b;
    a.Seed(1734160000u);
    b.Seed(1734160000u);
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t value = a.Next();
        EXPECT_EQ(value, b.Next());
        EXPECT_LE(value, 0x7FFFFFFFu);
    }
}

// A state noted mid-draw and set back, in a pool loaded afresh with the same
// entries taken out, replays the draws that followed it.
TEST(Random, AStateNotedMidDrawReplaysTheRestOfIt)
{
    pool::TRandom random;
    random.Seed(1734160000u);
    // Moves past the seeded state, so the copy has to continue from the middle of a sequence.
    random.Next();
    pool::TRandom copy;
    copy.SetState(random.State());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(copy.Next(), random.Next());
    // Equal states show that the generators also agree on the values after these hundred.
    EXPECT_EQ(copy.State(), random.State());

    support::TempDir dir;
    const std::string data = dir.Write("data.csv", "a\nb\nc\nd\ne\nf\ng\n");
    pool::TEntryPool first;
    first.Seed(42);
    first.Load(data);
    ASSERT_TRUE(first.Draw());
    // Line and state are both noted after the first draw, so together they describe the same
    // moment.
    const std::uint64_t drawnBefore = first.DrawnLine();
    const std::uint64_t state = first.GeneratorState();
    std::vector<std::uint64_t> lines;
    while (first.Draw())
        lines.push_back(first.DrawnLine());

    pool::TEntryPool replay;
    replay.Load(data);
    // Without this the replay would have seven entries where the first pool had six, and the same
    // random values would pick other lines.
    replay.RemoveLine(drawnBefore);
    replay.SetGeneratorState(state);
    std::vector<std::uint64_t> replayed;
    while (replay.Draw())
        replayed.push_back(replay.DrawnLine());
    EXPECT_EQ(replayed, lines);
}
