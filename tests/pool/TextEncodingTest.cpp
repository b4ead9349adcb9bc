// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Simd.h"
#include "pool/TextEncoding.h"

#include "ReferenceUtf8.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Runs a check once for each vector width this processor has, the plain
// bytewise one included, and leaves the widest in place.
template <typename Check>
void OnEverySimdPath(Check&& check)
{
    for (const pool::TSimd simd : {pool::TSimd::None, pool::TSimd::Avx2, pool::TSimd::Avx512}) {
        pool::LimitSimd(simd);
        if (pool::BestSimd() != simd)
            continue;
        SCOPED_TRACE(testing::Message() << "vector width " << static_cast<int>(simd));
        check();
    }
    pool::LimitSimd(pool::TSimd::Avx512);
}

// Valid and broken characters, each of which must be judged alike wherever
// it falls against the scan's blocks.
const char* const Pieces[] = {
    "\xC3\xA9", "\xE6\x8A\xBD", "\xF0\x9F\x8E\x89", "\xEF\xBB\xBF", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\xE0\xA0\x80",
    "\xC2\x80", "\xF0\x90\x80\x80", "\xEE\x80\x80",
    "\xC0\xAF", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x80\x80\x80",
    "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xFE", "\x80",
    "\xBF\x80", "\xE6\x8A", "\xF0\x9F\x8E", "\xC3", "\xE6", "\xC3\xA9\xA9", "\xE6\x8A\xBD\x80", "\xC3" "a",
    "\xE6" "ab", "\xF0\x9F" "a",
};

} // namespace

TEST(TextEncoding, TellsUtf8FromShiftJis)
{
    struct Case {
        std::string bytes;
        pool::TCodePage codePage;
    };
    const Case cases[] = {
        {"", pool::TCodePage::Utf8},
        {"plain ascii, only", pool::TCodePage::Utf8},
        {"\xE5\xB1\xB1\xE7\x94\xB0,\xE5\xA4\xAA\xE9\x83\x8E", pool::TCodePage::Utf8}, // 山田,太郎
        {"\xEF\xBB\xBF" "a", pool::TCodePage::Utf8},                                   // byte-order mark
        {"\xF0\x9F\x8E\x89 party", pool::TCodePage::Utf8},
        {"\x8E\x52\x93\x63,\x91\xBE\x98\x59", pool::TCodePage::Cp932},                // 山田,太郎
        {"\xE5\xB1", pool::TCodePage::Cp932},                                          // cut short
        {"\xC0\xAF", pool::TCodePage::Cp932},                                          // overlong
        {"\xED\xA0\x80", pool::TCodePage::Cp932},                                      // surrogate
        {"\xF4\x90\x80\x80", pool::TCodePage::Cp932},                                  // past U+10FFFF
        {"abcdefgh\x82\xA0", pool::TCodePage::Cp932},
    };
    OnEverySimdPath([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.bytes));
            EXPECT_EQ(pool::DetectCodePage(c.bytes), c.codePage);
        }
    });
}

TEST(TextEncoding, EveryCharacterIsJudgedAlikeWhereverItFalls)
{
    OnEverySimdPath([] {
        for (const std::string piece : Pieces) {
            SCOPED_TRACE(testing::PrintToString(piece));
            // ASCII before, to push the piece across every place in and
            // around two blocks; none or a little after, so a character cut
            // off by the end of the text is met too.
            for (std::size_t before = 0; before < 140; ++before) {
                for (const char* after : {"", "z", "\xC3\xA9"}) {
                    const std::string text = std::string(before, 'a') + piece + after;
                    ASSERT_EQ(pool::IsValidUtf8(text), support::ReferenceUtf8(text)) << before << " bytes before";
                }
            }
        }
    });
}

TEST(TextEncoding, TextArrivingInPiecesIsJudgedAsAWhole)
{
    std::mt19937 random(27);
    OnEverySimdPath([&] {
        for (int round = 0; round < 400; ++round) {
            // Mostly kanji and ASCII, now and then a broken piece.
            std::string text;
            const int length = 1 + static_cast<int>(random() % 600);
            for (int i = 0; i < length; ++i) {
                const unsigned pick = random() % 64;
                text += pick < 30 ? "\xE6\x8A\xBD" : pick < 60 ? "a" : Pieces[random() % std::size(Pieces)];
            }
            pool::TUtf8Check check;
            for (std::size_t arrived = 0; arrived < text.size();) {
                arrived = std::min(text.size(), arrived + 1 + random() % 200);
                check.Feed(std::string_view(text).substr(0, arrived));
            }
            ASSERT_EQ(check.Finish(text), support::ReferenceUtf8(text)) << testing::PrintToString(text);
        }
    });
}
