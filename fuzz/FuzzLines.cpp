// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The line rules: SplitLines and ForEachLine against a byte-by-byte
// reference, and the entry list's lookups and deletions against a plain
// vector through a random walk.

#include "EntryText.h"
#include "FuzzCheck.h"
#include "ReferenceLines.h"

#include "pool/EntryList.h"
#include "pool/Errors.h"
#include "pool/LineSplitter.h"
#include "pool/TextEncoding.h"

#include <string>
#include <vector>

namespace {

void CheckLineRules(std::string_view bytes, const std::vector<std::string>& expected)
{
    FUZZ_CHECK(pool::SplitLines(bytes) == expected);

    const std::string_view text = pool::TextBeforeNul(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    FUZZ_CHECK(text.find('\0') == std::string_view::npos);
    FUZZ_CHECK(text.size() == bytes.size() || bytes[text.size()] == '\0');

    std::size_t index = 0;
    std::size_t next = 0; // lines come in order and never overlap
    pool::ForEachLine(bytes, [&](std::size_t offset, std::size_t length) {
        FUZZ_CHECK(index < expected.size());
        FUZZ_CHECK(offset >= next && offset + length <= text.size());
        FUZZ_CHECK(text.substr(offset, length) == expected[index]);
        next = offset + length;
        ++index;
    });
    FUZZ_CHECK(index == expected.size());

    for (std::size_t from = 0; from <= text.size(); from += 1 + from / 3) {
        const char* cut = pool::FindLineBreak(text.data() + from, text.data() + text.size());
        const std::size_t at = text.find_first_of(std::string_view("\r\n", 2), from);
        FUZZ_CHECK(static_cast<std::size_t>(cut - text.data()) == (at == std::string_view::npos ? text.size() : at));
    }
}

template <typename Action>
bool ThrowsIndexError(Action&& action)
{
    try {
        action();
    } catch (const pool::TListIndexError&) {
        return true;
    }
    return false;
}

// Draw-like walk: look at and delete random positions, as the pool does,
// and compare every answer with a vector that erases the same positions.
void WalkEntryList(std::string_view bytes, std::vector<std::string> model)
{
    pool::TEntryList list = support::EntriesFromText(bytes);
    FUZZ_CHECK(list.Count() == static_cast<long long>(model.size()));
    const std::string_view text = pool::TextBeforeNul(bytes);
    FUZZ_CHECK(list.Encoding() == (fuzz::ReferenceUtf8(text) ? pool::TCodePage::Utf8 : pool::TCodePage::Cp932));

    // Positions just outside the list, checked now and then: exceptions are
    // slow enough to halve the fuzzer's speed if thrown at every step.
    const auto checkBounds = [&] {
        const auto n = static_cast<long long>(model.size());
        FUZZ_CHECK(ThrowsIndexError([&] { (void)list.At(n); }));
        FUZZ_CHECK(ThrowsIndexError([&] { (void)list.At(-1); }));
        FUZZ_CHECK(ThrowsIndexError([&] { list.Take(n); }));
        FUZZ_CHECK(list.Count() == n);
    };
    checkBounds();

    fuzz::WalkRandom random(bytes);
    while (!model.empty()) {
        const auto n = static_cast<long long>(model.size());
        const long long index = static_cast<long long>(random.Next() % static_cast<std::uint64_t>(n));
        FUZZ_CHECK(list.At(index) == model[static_cast<std::size_t>(index)]);
        if (random.Next() % 3 != 0) {
            list.Take(index);
            model.erase(model.begin() + index);
        }
        FUZZ_CHECK(list.Count() == static_cast<long long>(model.size()));
        const bool now = random.Next() % 128 == 0;
        if (model.size() < 8 || now) {
            for (std::size_t i = 0; i < model.size(); ++i)
                FUZZ_CHECK(list.At(static_cast<long long>(i)) == model[i]);
        }
        if (now)
            checkBounds();
    }
    FUZZ_CHECK(ThrowsIndexError([&] { (void)list.At(0); }));
    FUZZ_CHECK(ThrowsIndexError([&] { list.Take(0); }));
    list.Clear();
    FUZZ_CHECK(list.Count() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> expected = support::ReferenceLines(bytes);
    CheckLineRules(bytes, expected);
    WalkEntryList(bytes, std::move(expected));
    return 0;
}
