// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A record named with --resume can hold anything. The reader must refuse it
// or return rows that hold together, and what the writer's quoting produced
// must read back as it was.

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
    } catch (const record::RecordError&) {
        return;
    }
    FUZZ_CHECK(read.ValidLength <= text.size());
    for (std::size_t i = 0; i < read.Rows.size(); ++i) {
        FUZZ_CHECK(read.Rows[i].Order == i + 1);
        FUZZ_CHECK(read.Rows[i].Line >= 1);
    }
    // The part before a torn row reads the same, whole.
    const record::TRecord valid = record::ParseRecord(text.substr(0, read.ValidLength), "fuzz");
    FUZZ_CHECK(valid.Rows.size() == read.Rows.size());
    FUZZ_CHECK(valid.ValidLength == read.ValidLength);
}

// Fields cut from the input at 0x0A, written as a record row, come back.
void CheckRoundTrip(std::string_view bytes)
{
    std::vector<std::string> fields;
    for (fuzz::CutField& cut : fuzz::CutAtLineFeeds(bytes, 6))
        fields.push_back(std::move(cut.Text));
    std::string text = "\"Tessaran draw record\",1\n\"data file\",";
    const std::string dataFile = "/" + fields[0];
    record::AppendQuoted(text, dataFile);
    text += "\n\"size\",\"1\"\n\"xxh3-128\",\"0123456789abcdef0123456789abcdef\"\n\"loaded\",\"t\"\n"
            "\"order\",\"time\",\"line\",\"field 1\"\n\"1\",\"t\",\"7\"";
    for (const std::string& field : fields) {
        text += ',';
        record::AppendQuoted(text, field);
    }
    text += '\n';
    const record::TRecord read = record::ParseRecord(text, "fuzz");
    FUZZ_CHECK(read.Source.DataFile == dataFile);
    FUZZ_CHECK(read.Rows.size() == 1);
    FUZZ_CHECK(read.Rows[0].Fields == fields);
    FUZZ_CHECK(read.ValidLength == text.size());
    // Cut anywhere inside the row, it is left out and nothing is refused.
    const std::size_t rowStart = text.rfind("\"1\",\"t\",\"7\"");
    const std::size_t cut = rowStart + bytes.size() % (text.size() - rowStart);
    FUZZ_CHECK(record::ParseRecord(text.substr(0, cut), "fuzz").Rows.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckAnyRecord(bytes);
    CheckRoundTrip(bytes);
    return 0;
}
