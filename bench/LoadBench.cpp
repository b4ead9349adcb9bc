// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading a big data file, against the least any loader must do, and one
// draw from the pool it gives.

#include "BenchData.h"
#include "pool/EntryPool.h"
#include "pool/FileReader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using bench::BigFileLines;
using bench::Files;
using bench::FileSize;

// Reads a whole file into a fresh buffer and counts its line feeds.
std::size_t ReadAndCount(const std::string& file, bool hugePages)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    auto buffer = std::make_unique_for_overwrite<char[]>(size);
    if (hugePages)
        pool::AdviseHugePages(buffer.get(), size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, buffer.get() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t lines = 0;
    const char* p = buffer.get();
    const char* const end = p + got;
    while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(hit) + 1;
    }
    benchmark::DoNotOptimize(buffer.get());
    return lines;
}

void CountLines(benchmark::State& state, bool hugePages)
{
    const std::string& file = Files().ShiftJis;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = ReadAndCount(file, hugePages);
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}

// The floor for any loader: get the bytes into memory and find the line ends.
void BM_CountLines(benchmark::State& state)
{
    CountLines(state, false);
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond);

// The same with the buffer asking for transparent huge pages. Where page
// faults are dear (virtual machines), most of the floor above is faulting in
// 4 KB pages one at a time; this shows how much of it a loader can avoid.
void BM_CountLinesHugePages(benchmark::State& state)
{
    CountLines(state, true);
}
BENCHMARK(BM_CountLinesHugePages)->Unit(benchmark::kMillisecond);

// Loads into one pool again and again, as a presenter's reloads do: after the
// first, the memory of the load before is filled again.
void LoadEntries(benchmark::State& state, const std::string& file)
{
    const std::size_t fileSize = FileSize(file);
    pool::TEntryPool pool;
    for (auto _ : state) {
        pool.Load(file);
        benchmark::DoNotOptimize(pool.Entries().Count());
    }
    if (pool.Entries().Count() != BigFileLines)
        state.SkipWithError("wrong entry count");
    state.counters["entries"] = static_cast<double>(pool.Entries().Count());
    state.counters["pool_bytes"] = static_cast<double>(pool.Entries().MemoryBytes());
    state.counters["file_bytes"] = static_cast<double>(fileSize);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(fileSize));
}

void BM_LoadEntries(benchmark::State& state)
{
    LoadEntries(state, Files().ShiftJis);
}
BENCHMARK(BM_LoadEntries)->Unit(benchmark::kMillisecond);

// A UTF-8 file is checked to its end before its code page is known.
void BM_LoadEntriesUtf8(benchmark::State& state)
{
    LoadEntries(state, Files().Utf8);
}
BENCHMARK(BM_LoadEntriesUtf8)->Unit(benchmark::kMillisecond);

// The first load of a run: a new pool, all of its memory fresh.
void BM_LoadEntriesFirst(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    std::optional<pool::TEntryPool> pool;
    for (auto _ : state) {
        pool.emplace();
        pool->Load(file);
        benchmark::DoNotOptimize(pool->Entries().Count());
        state.PauseTiming();
        pool.reset(); // gives the memory back, as a process that ends would
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}
BENCHMARK(BM_LoadEntriesFirst)->Unit(benchmark::kMillisecond);

// The system's own line counter on a file, process start included.
void WcL(benchmark::State& state, const std::string& file)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-l", name = file;
    char* argv[] = {program.data(), option.data(), name.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "wc", &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start wc");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("wc failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(FileSize(file)));
}

void BM_WcL(benchmark::State& state)
{
    WcL(state, Files().ShiftJis);
}
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The anchor for the UTF-8 load: the same entries, a few bytes longer.
void BM_WcLUtf8(benchmark::State& state)
{
    WcL(state, Files().Utf8);
}
BENCHMARK(BM_WcLUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();

// One draw from a million entries.
void BM_DrawEntry(benchmark::State& state)
{
    const std::string& file = Files().ShiftJis;
    pool::TEntryPool pool;
    pool.Seed(20031017);
    pool.Load(file);
    for (auto _ : state) {
        if (pool.Entries().Count() < 900'000) {
            state.PauseTiming();
            pool.Load(file);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(pool.Draw());
    }
    state.counters["pool_entries"] = static_cast<double>(pool.Entries().Count());
}
BENCHMARK(BM_DrawEntry)->Unit(benchmark::kMicrosecond);

} // namespace
