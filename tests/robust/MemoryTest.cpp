// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reloading must not cost memory: a draw evening may load the same large file
// many times, and each load has to give back what the one before took.

#include "TempDir.h"
#include "TestEnvironment.h"
#include "pool/EntryPool.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Resident set in bytes, from /proc/self/statm.
long long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

// About 64 MB of numbered entries with fields of varied length, so the line
// table and the text grow in uneven steps.
std::string WriteLargeFile(const support::TempDir& dir)
{
    const std::string path = dir.Path("large.csv");
    std::ofstream out(path, std::ios::binary);
    support::FastRandom random(64);
    std::string line;
    std::size_t written = 0;
    for (long long i = 0; written < (64u << 20); ++i) {
        line = "e" + std::to_string(i) + ",";
        line.append(1 + random.Below(60), static_cast<char>('a' + random.Below(26)));
        line += i % 3 == 0 ? "\r\n" : "\n";
        out << line;
        written += line.size();
    }
    return path;
}

TEST(Memory, HundredLoadsOfA64MegabyteFileHoldNoMoreThanOne)
{
    if (support::UnderAsan)
        GTEST_SKIP() << "the address sanitizer holds freed memory in quarantine";
    support::TempDir dir;
    const std::string path = WriteLargeFile(dir);

    pool::TEntryPool pool;
    pool.Seed(1);
    long long first = 0;
    long long entries = 0;
    for (int load = 1; load <= 100; ++load) {
        pool.Load(path);
        if (load == 1)
            entries = pool.Entries().Count();
        ASSERT_EQ(pool.Entries().Count(), entries);
        for (int draw = 0; draw < 100; ++draw)
            ASSERT_TRUE(pool.Draw());
        if (load == 1)
            first = ResidentBytes();
    }
    const long long last = ResidentBytes();
    std::printf("resident after the first load: %lld MB, after the last: %lld MB\n", first >> 20, last >> 20);
    EXPECT_GT(entries, 1'000'000);
    EXPECT_LE(last, first + first / 10);
    EXPECT_GE(last, first - first / 10);
}

} // namespace
