// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the draw record adds to a press: one row written and flushed to the
// disk, next to the floor of appending a line of the same length and flushing
// it. Both run in the build folder, on the disk a presenter's laptop would use.

#include "BenchData.h"
#include "draw/DrawSession.h"
#include "draw/Seal.h"
#include "draw/Verify.h"
#include "platform/CodePage.h"
#include "pool/EntryPool.h"
#include "record/Record.h"
#include "record/RecordFormat.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int Entries = 100'000;

// A folder in the build tree, removed when the benchmark ends.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = std::string(TESSARAN_BENCH_FOLDER) + "/record-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::string WriteDataFile(const std::string& folder)
{
    const std::string path = folder + "/data.csv";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < Entries; ++i)
        out << "受付" << 100000 + i << ",山田 太郎,営業第二部,特別賞 温泉旅行\r\n";
    return path;
}

// Writes back whatever is waiting for the disk, so the timed flushes carry
// only their own row and not the data file written just before.
void SettleDisk(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

std::vector<std::string> Shown(const pool::TEntryPool& pool)
{
    std::vector<std::string> fields;
    for (long long i = 0; i < pool.Fields().Count() && i < 4; ++i)
        fields.push_back(pool.Fields().At(i));
    return fields;
}

// Every draw of the benchmark is for a prize, as in a prize draw.
constexpr const char* Prize = "７等　コーヒーメーカー";

// The row a draw from the file above writes, for the floor's line length.
std::string TypicalRow()
{
    std::string row = "\"100\",\"" + record::LocalIsoTime(std::time(nullptr)) + "\",\"50000\"";
    for (const char* field : {Prize, "受付150000", "山田", "太郎", "営業第二部"}) {
        row += ',';
        record::AppendQuoted(row, field);
    }
    return row + "\n";
}

// The fingerprint a load takes, alone, on 64 MB held in memory: the share of
// BM_LoadEntries that the record adds.
void BM_Fingerprint64MB(benchmark::State& state)
{
    std::string text;
    text.reserve(64u << 20);
    for (int i = 0; text.size() + 64 <= (64u << 20); ++i)
        text += "受付" + std::to_string(100000 + i) + ",山田 太郎,営業第二部,特別賞 温泉旅行\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(pool::TFingerprint::Of(text.data(), text.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Fingerprint64MB)->Unit(benchmark::kMillisecond);

void BM_FdatasyncFloor(benchmark::State& state)
{
    BenchFolder folder;
    const std::string row = TypicalRow();
    const int fd = ::open((folder.Path() + "/floor.csv").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot make a file in the build folder");
        return;
    }
    SettleDisk(folder.Path());
    for (auto _ : state) {
        if (::write(fd, row.data(), row.size()) != static_cast<ssize_t>(row.size()) || ::fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
    }
    ::close(fd);
    state.counters["row_bytes"] = static_cast<double>(row.size());
}
BENCHMARK(BM_FdatasyncFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RecordDraw(benchmark::State& state)
{
    BenchFolder folder;
    const std::string data = WriteDataFile(folder.Path());
    pool::TEntryPool pool;
    pool.Seed(1);
    bool failed = false;
    record::TRecordWriter writer(
        {.Folder = folder.Path() + "/records", .Warn = [&failed](const pool::TMessage&) { failed = true; }});
    const auto load = [&] {
        pool.Load(data);
        writer.Start({data, pool.FileSize(), pool.Fingerprint().Hex()}, pool.GeneratorState(),
            record::TPrizeListSource{folder.Path() + "/prizes.csv", 100, std::string(32, '0')});
        // The first row also makes the file; that is once per load, not per press.
        pool.Draw();
        writer.Append(pool.DrawnLine(), Shown(pool), Prize);
    };
    load();
    SettleDisk(folder.Path());
    std::size_t rowBytes = 0;
    for (auto _ : state) {
        if (pool.Entries().Count() == 0) {
            state.PauseTiming();
            load();
            SettleDisk(folder.Path());
            state.ResumeTiming();
        }
        pool.Draw();
        writer.Append(pool.DrawnLine(), Shown(pool), Prize);
        if (failed) {
            state.SkipWithError("the record could not be written");
            break;
        }
    }
    if (!writer.Path().empty())
        rowBytes = static_cast<std::size_t>(std::filesystem::file_size(writer.Path()) / (writer.Rows() + 1));
    state.counters["row_bytes"] = static_cast<double>(rowBytes);
}
BENCHMARK(BM_RecordDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The check of a whole evening's record: 10,000 draws with a void every
// hundred, over the million-entry file, with the load and fingerprints of the
// data file and prize list. Next to BM_LoadEntries, which it contains.
void BM_VerifyRecord(benchmark::State& state)
{
    BenchFolder folder;
    std::filesystem::create_directory(folder.Path() + "/party");
    const std::string data = folder.Path() + "/party/data.csv";
    std::filesystem::copy_file(bench::Files().ShiftJis, data);
    std::ofstream(folder.Path() + "/party/prizes.csv") << "6000,７等　コーヒーメーカー\n3000,６等\n1000,１等\n";
    std::string record;
    {
        // The record's own flushes are not what is measured here: a RAM disk makes them quick.
        draw::TDrawSession session({.Record = {.Folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : folder.Path()},
            .FieldText = platform::DecodeToUtf8});
        session.Seed(1);
        session.Load(data);
        while (session.Winners().size() < 10'000 && session.Draw())
            if (session.Winners().size() % 100 == 0)
                session.Void();
        record = session.Record().Path();
    }
    draw::TVerdict verdict;
    for (auto _ : state)
        verdict = draw::VerifyRecordFile(record, platform::DecodeToUtf8);
    std::filesystem::remove(record);
    const std::string message = verdict.Message.Text();
    if (!verdict.Follows)
        state.SkipWithError(message.c_str());
    state.counters["draws"] = static_cast<double>(verdict.Draws);
    state.counters["voids"] = static_cast<double>(verdict.Voids);
}
BENCHMARK(BM_VerifyRecord)->Unit(benchmark::kMillisecond);

} // namespace

// Sealing the big file, secret and notes written and flushed, against
// sha256sum reading the same file: the seal is one SHA-256 of the file, so
// the two should take about as long.
void BM_SealBigFile(benchmark::State& state)
{
    BenchFolder folder;
    const draw::TSealStore store(folder.Path() + "/seals");
    const std::string& file = bench::Files().Utf8;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Seal(file, 0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bench::FileSize(file)));
}
BENCHMARK(BM_SealBigFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sha256sumBigFile(benchmark::State& state)
{
    const std::string& file = bench::Files().Utf8;
    const std::string command = "sha256sum '" + file + "' >/dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("sha256sum failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bench::FileSize(file)));
}
BENCHMARK(BM_Sha256sumBigFile)->Unit(benchmark::kMillisecond)->UseRealTime();
