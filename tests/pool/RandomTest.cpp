// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Random.h"

#include <gtest/gtest.h>

TEST(Random, ReproducesTheWorkedExample)
{
    pool::TRandom random;
    random.Seed(0);
    EXPECT_EQ(random.Next(), 346u);
    EXPECT_EQ(random.Next(), 13854878u);
    EXPECT_EQ(random.Next(), 1621890440u);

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
