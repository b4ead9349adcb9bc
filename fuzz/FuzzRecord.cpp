// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A record named with --resume can hold anything. The reader must refuse it
// or return rows, voids and stretches that hold together, and what the
// writer's quoting produced must read back as it was.

#include "FuzzCheck.h"

#include "record/Record.h"
#include "record/RecordFormat.h"

#include <string>
#include <vector>

namespace {

void CheckAnyRecord(std::string_view text)
{
    record::TRecord read;
    try {
        read = record::ParseRecord(text, "fuzz");
    } catch (const record::TRecordError&) {
        return;
    }
    FUZZ_CHECK(read.ValidLength <= text.size());
    FUZZ_CHECK(read.Version == 1 || read.Version == 2);
    std::size_t voided = 0;
    for (std::size_t i = 0; i < read.Rows.size(); ++i) {
        FUZZ_CHECK(read.Rows[i].Order == i + 1);
        FUZZ_CHECK(read.Rows[i].Line >= 1);
        FUZZ_CHECK(read.Version == 2 || read.Rows[i].Prize.empty());
        voided += read.Rows[i].Voided ? 1 : 0;
    }
    // Each void names a draw made before it, and only once.
    FUZZ_CHECK(voided == read.Voids.size());
    for (const record::TRecordVoid& v : read.Voids)
        FUZZ_CHECK(v.Order >= 1 && v.Order <= v.AfterRows && v.AfterRows <= read.Rows.size());
    FUZZ_CHECK(read.PrizesGiven() <= read.Rows.size());
    // The load's stretch first, resumes after it in order.
    FUZZ_CHECK(!read.Stretches.empty() && read.Stretches[0].AfterRows == 0);
    for (std::size_t i = 1; i < read.Stretches.size(); ++i)
        FUZZ_CHECK(read.Version == 2 && read.Stretches[i - 1].AfterRows <= read.Stretches[i].AfterRows);
    FUZZ_CHECK(read.Stretches.back().AfterRows <= read.Rows.size());
    // The part before a torn row reads the same, whole.
    const record::TRecord valid = record::ParseRecord(text.substr(0, read.ValidLength), "fuzz");
    FUZZ_CHECK(valid.Rows.size() == read.Rows.size());
    FUZZ_CHECK(valid.Voids.size() == read.Voids.size());
    FUZZ_CHECK(valid.Stretches.size() == read.Stretches.size());
    FUZZ_CHECK(valid.ValidLength == read.ValidLength);
}

// Fields cut from the input at 0x0A, written as a record row in either
// version (the second also with the first field as its prize, a void and a
// resume), come back.
void CheckRoundTrip(std::string_view bytes, bool second)
{
    std::vector<std::string> fields;
    for (fuzz::CutField& cut : fuzz::CutAtLineFeeds(bytes, 6))
        fields.push_back(std::move(cut.Text));
    std::string text = second ? "\xEF\xBB\xBF\"Tessaran draw record\",2\n\"data file\"," : "\"Tessaran draw record\",1\n\"data file\",";
    const std::string dataFile = "/" + fields[0];
    record::AppendQuoted(text, dataFile);
    text += "\n\"size\",\"1\"\n\"xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n";
    if (second) {
        text += "\"prize list\",";
        record::AppendQuoted(text, dataFile);
        text += "\n\"prize list size\",\"2\"\n\"prize list xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n"
                "\"loaded\",\"t\",\"generator\",\"" + record::StateHex(bytes.size() * 0x9E3779B97F4A7C15ULL) + "\"\n"
                "\"order\",\"time\",\"line\",\"prize\",\"field 1\"\n";
    } else {
        text += "\"loaded\",\"t\"\n\"order\",\"time\",\"line\",\"field 1\"\n";
    }
    const std::size_t rowStart = text.size();
    text += "\"1\",\"t\",\"7\"";
    if (second) {
        text += ',';
        record::AppendQuoted(text, fields[0]);
    }
    for (const std::string& field : fields) {
        text += ',';
        record::AppendQuoted(text, field);
    }
    text += '\n';
    const std::size_t rowEnd = text.size();
    if (second)
        text += "\"void 1\",\"t\"\n\"resumed\",\"t\"\n";
    const record::TRecord read = record::ParseRecord(text, "fuzz");
    FUZZ_CHECK(read.Version == (second ? 2 : 1));
    FUZZ_CHECK(read.Source.DataFile == dataFile);
    FUZZ_CHECK(read.Rows.size() == 1);
    FUZZ_CHECK(read.Rows[0].Fields == fields);
    FUZZ_CHECK(read.ValidLength == text.size());
    if (second) {
        FUZZ_CHECK(read.Prizes && read.Prizes->File == dataFile);
        FUZZ_CHECK(read.Rows[0].Prize == fields[0] && read.Rows[0].Voided);
        FUZZ_CHECK(read.Stretches.size() == 2 && read.Stretches[0].Generator == bytes.size() * 0x9E3779B97F4A7C15ULL);
    }
    // Cut anywhere after the header, a row cut off is left out and nothing
    // is refused.
    const std::size_t cut = rowStart + bytes.size() % (text.size() - rowStart);
    const record::TRecord part = record::ParseRecord(text.substr(0, cut), "fuzz");
    FUZZ_CHECK(part.Rows.size() == (cut < rowEnd ? 0u : 1u));
    FUZZ_CHECK(cut < rowEnd ? part.ValidLength == rowStart : part.ValidLength >= rowEnd && part.ValidLength <= cut);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckAnyRecord(bytes);
    CheckRoundTrip(bytes, false);
    CheckRoundTrip(bytes, true);
    return 0;
}
