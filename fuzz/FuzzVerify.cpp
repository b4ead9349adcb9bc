// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// --verify's replay on a record made by a real draw from the input's data
// file and prize list: draws, voids and resumes chosen by the input. The
// record as written must follow; with one line, field or prize changed, or
// the data file changed, it must not; with any byte of it changed the check
// may say either, but must say it.
//
// Input: data file, prize list, steps, then the prize list's length (0: no
// list) and the number of steps (its low six bits), one byte each.

#include "FuzzCheck.h"

#include "draw/DrawSession.h"
#include "draw/Verify.h"
#include "platform/CodePage.h"
#include "pool/LineSplitter.h"
#include "record/Record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

std::string Folder;

// The fields as the window writes them: UTF-8, whatever the file's code page.
std::string FieldText(std::string_view bytes, pool::TCodePage codePage)
{
    return platform::DecodeToUtf8(bytes, codePage);
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    FUZZ_CHECK(fd >= 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(file != nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// A session as the window has it, recording into the fuzzer's folder at a
// fixed time; a record that cannot be written would be a broken check.
std::unique_ptr<draw::TDrawSession> NewSession(std::uint32_t seed)
{
    auto session = std::make_unique<draw::TDrawSession>(draw::TSessionOptions{
        .Record = {.Folder = Folder + "/records",
            .Warn =
                [](const pool::TMessage& message) {
                    std::fprintf(stderr, "%s\n", message.Text().c_str());
                    FUZZ_CHECK(false);
                },
            .Now = [] { return std::time_t{1'800'000'000}; }},
        .FieldText = FieldText});
    session->Seed(seed);
    return session;
}

bool Follows(const record::TRecord& record)
{
    return draw::VerifyRecord(record, FieldText).Follows;
}

// Changes that --verify exists to catch, one at a time on the record as read.
void CheckTamperingIsFound(const record::TRecord& record, std::string_view steps)
{
    const std::size_t row = steps.size() % record.Rows.size();
    record::TRecord changed = record;
    changed.Rows[row].Line += 1 + steps.size() % 3;
    FUZZ_CHECK(!Follows(changed));

    changed = record;
    std::vector<std::string>& fields = changed.Rows[row].Fields;
    FUZZ_CHECK(!fields.empty()); // a row is an entry with fields
    fields[steps.size() % fields.size()] += "x";
    FUZZ_CHECK(!Follows(changed));

    if (record.Prizes) {
        changed = record;
        changed.Rows[row].Prize += "x";
        FUZZ_CHECK(!Follows(changed));
    }
}

void CheckReplay(std::string_view dataFile, std::optional<std::string_view> prizeList, std::string_view steps)
{
    const std::string data = Folder + "/data.csv";
    const std::string prizes = Folder + "/prizes.csv";
    WriteFile(data, dataFile);
    if (prizeList)
        WriteFile(prizes, *prizeList);
    else
        std::filesystem::remove(prizes);
    std::filesystem::remove_all(Folder + "/records");

    const auto seed = static_cast<std::uint32_t>(dataFile.size() * 2654435761u + steps.size());
    auto session = NewSession(seed);
    try {
        session->Load(data);
    } catch (const pool::TPrizeListError&) {
        FUZZ_CHECK(!session->Draw()); // refused until a load succeeds
        return;
    }
    std::uint64_t draws = 0, voids = 0;
    for (const char c : steps) {
        switch (static_cast<unsigned char>(c) % 8) {
        case 5:
        case 6:
            // With a batch on the stage, a card the input picks.
            if (const draw::TBatch* batch = session->Batch())
                session->ChooseCard(static_cast<unsigned char>(c) / 8 % batch->Cards.size());
            if (session->CanVoid()) {
                session->Void();
                ++voids;
            }
            break;
        case 7:
            // Closed and started again with --resume, on another seed.
            if (!session->Record().Path().empty()) {
                const std::string path = session->Record().Path();
                session = NewSession(seed ^ static_cast<std::uint32_t>(draws * 40503u));
                session->Resume(path);
            }
            break;
        default: {
            // A press as the draw key makes it: one entry, or a tier's batch.
            const std::size_t before = session->Winners().size();
            session->DrawPress();
            draws += session->Winners().size() - before;
        }
        }
    }
    const std::string path = session->Record().Path();
    if (draws == 0) {
        FUZZ_CHECK(path.empty()); // a load with no draw leaves no record
        return;
    }
    const draw::TVerdict verdict = draw::VerifyRecordFile(path, FieldText);
    if (!verdict.Follows)
        std::fprintf(stderr, "%s\n", verdict.Message.Text().c_str());
    FUZZ_CHECK(verdict.Follows);
    FUZZ_CHECK(verdict.Draws == draws && verdict.Voids == voids);
    const record::TRecord record = record::ReadRecord(path);
    FUZZ_CHECK(record.Rows.size() == draws);
    CheckTamperingIsFound(record, steps);

    // Any one byte of the record changed: refused, or checked to the end.
    const std::string text = ReadFile(path);
    std::string changed = text;
    const std::size_t at = (seed >> 3) % changed.size();
    changed[at] = static_cast<char>(changed[at] ^ (1 + (seed & 0x7F)));
    WriteFile(path, changed);
    const draw::TVerdict any = draw::VerifyRecordFile(path, FieldText);
    FUZZ_CHECK(!any.Message.Text().empty());
    FUZZ_CHECK(any.Follows == (any.Message.Kind == pool::TMessageKind::VerifyFollows));
    WriteFile(path, text);

    // The data file changed after the draw, anywhere before its first 0x00.
    const std::string_view kept = pool::TextBeforeNul(dataFile);
    if (!kept.empty()) {
        std::string edited(dataFile);
        edited[seed % kept.size()] ^= 0x20;
        WriteFile(data, edited);
        FUZZ_CHECK(!draw::VerifyRecordFile(path, FieldText).Follows);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Each row of a record is flushed to the disk; in memory that costs nothing.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/tessaran-fuzz-verify-XXXXXX";
    FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
    Folder = pattern;
    std::atexit([] { std::filesystem::remove_all(Folder); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size - 2);
    const std::size_t stepCount = std::min<std::size_t>(data[size - 1] & 0x3F, input.size());
    const std::string_view steps = input.substr(input.size() - stepCount);
    const std::string_view files = input.substr(0, input.size() - stepCount);
    const std::size_t prizeBytes = std::min<std::size_t>(data[size - 2], files.size());
    const std::optional<std::string_view> prizeList =
        data[size - 2] == 0 ? std::nullopt : std::optional<std::string_view>(files.substr(files.size() - prizeBytes));
    CheckReplay(files.substr(0, files.size() - prizeBytes), prizeList, steps);
    return 0;
}
