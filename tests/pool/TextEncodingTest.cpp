// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/TextEncoding.h"

#include <gtest/gtest.h>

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
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(pool::DetectCodePage(c.bytes), c.codePage);
    }
}
