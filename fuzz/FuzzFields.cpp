// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The field rules on arbitrary entries in both code pages. The splitter, its
// count and the entry drawn last, split a field at a time, must agree with
// the rules worked out a character at a time; entries made of quoted fields
// must split back into those fields; everything else is held to what the
// rules guarantee whatever the bytes.

#include "FuzzCheck.h"
#include "ReferenceFields.h"

#include "pool/Errors.h"
#include "pool/FieldList.h"
#include "pool/FieldSplitter.h"
#include "pool/LineSplitter.h"
#include "pool/TextEncoding.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pool::TCodePage;

bool IsBlank(unsigned char b)
{
    return b >= 0x01 && b <= 0x20;
}

// The drawn entry's fields, read in an order and as far as the input says,
// then kept, copied and moved.
void CheckFieldList(std::string_view entry, TCodePage codePage, const std::vector<std::string>& fields)
{
    const auto n = static_cast<long long>(fields.size());
    std::string bytes(entry);
    pool::TFieldList list(bytes, codePage);
    fuzz::WalkRandom random(entry);
    for (int i = 0; i < 8; ++i) {
        const auto index = static_cast<long long>(random.Next() % static_cast<std::uint64_t>(n + 2)) - 1;
        FUZZ_CHECK(list.CountUpTo(index + 1) == std::clamp(index + 1, 0LL, n));
        if (index < 0 || index >= n) {
            bool refused = false;
            try {
                (void)list.Bytes(index);
            } catch (const pool::TListIndexError&) {
                refused = true;
            }
            FUZZ_CHECK(refused);
            continue;
        }
        const std::string& field = fields[static_cast<std::size_t>(index)];
        FUZZ_CHECK(random.Next() % 2 ? list.Bytes(index) == field : list.At(index) == field);
    }
    FUZZ_CHECK(list.Count() == n);
    FUZZ_CHECK(pool::CountFields(entry, codePage) == n);
    FUZZ_CHECK(pool::HasFields(entry) == (n > 0));
    // Kept or copied, the fields outlive the bytes they were cut from.
    pool::TFieldList copy = list;
    list.Keep();
    const pool::TFieldList moved = std::move(list);
    bytes.assign(bytes.size(), '"');
    for (long long i = 0; i < n; ++i) {
        FUZZ_CHECK(copy.Bytes(i) == fields[static_cast<std::size_t>(i)]);
        FUZZ_CHECK(moved.At(i) == fields[static_cast<std::size_t>(i)]);
    }
}

void CheckAnyEntry(std::string_view entry, TCodePage codePage)
{
    const std::vector<std::string> fields = pool::SplitFields(entry, codePage);
    FUZZ_CHECK(fields == support::ReferenceFields(entry, codePage));
    CheckFieldList(entry, codePage, fields);
    std::size_t total = 0;
    for (const std::string& field : fields)
        total += field.size();
    // Every byte out stands for at least one byte in; doubled quotes shrink.
    FUZZ_CHECK(total <= entry.size());
    FUZZ_CHECK(fields.size() <= entry.size() + 1);
    // A 0x00 ends the entry.
    const std::string_view text = pool::TextBeforeNul(entry);
    FUZZ_CHECK(pool::SplitFields(text, codePage) == fields);
    for (const std::string& field : fields)
        FUZZ_CHECK(field.find('\0') == std::string::npos);

    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (codePage == TCodePage::Utf8 && ascii)
        FUZZ_CHECK(pool::SplitFields(entry, TCodePage::Cp932) == fields);

    // Without quotes a field is what lies between separators: its bytes
    // are exactly the entry's bytes that are neither blank nor comma.
    if (codePage == TCodePage::Utf8 && text.find('"') == std::string_view::npos) {
        std::string kept, joined;
        for (const char c : text)
            if (!IsBlank(static_cast<unsigned char>(c)) && c != ',')
                kept += c;
        for (const std::string& field : fields) {
            for (const char c : field)
                FUZZ_CHECK(!IsBlank(static_cast<unsigned char>(c)) && c != ',');
            joined += field;
        }
        FUZZ_CHECK(joined == kept);
    }
}

// Fields taken from the input (cut at 0x0A), each quoted with its quotes
// doubled and joined by commas, must come back as they were.
void CheckQuotedRoundTrip(std::string_view bytes)
{
    std::vector<std::string> fields;
    std::string entry;
    if (!bytes.empty()) {
        for (fuzz::CutField& cut : fuzz::CutAtLineFeeds(bytes)) {
            if (!fields.empty())
                entry += (cut.Start % 3 == 0) ? " , " : ",";
            entry += '"';
            for (const char c : cut.Text)
                entry += c == '"' ? std::string("\"\"") : std::string(1, c);
            entry += '"';
            fields.push_back(std::move(cut.Text));
        }
    }
    FUZZ_CHECK(pool::SplitFields(entry, TCodePage::Utf8) == fields);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckAnyEntry(bytes, TCodePage::Utf8);
    CheckAnyEntry(bytes, TCodePage::Cp932);
    CheckQuotedRoundTrip(bytes);
    return 0;
}
