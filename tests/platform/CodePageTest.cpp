// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <random>

TEST(TCodePage, DecodesBothFileKinds)
{
    EXPECT_EQ(platform::DecodeBytes("\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59", pool::TCodePage::Cp932), QStringLiteral("山田　太郎"));
    EXPECT_EQ(platform::DecodeBytes("\xE5\xB1\xB1\xE7\x94\xB0", pool::TCodePage::Utf8), QStringLiteral("山田"));
    // CP932's own characters, beyond plain Shift-JIS.
    EXPECT_EQ(platform::DecodeBytes("\x87\x40", pool::TCodePage::Cp932), QStringLiteral("①"));
}

// The record keeps fields as UTF-8 exactly as decoding them gives it, however
// long they are and whatever their bytes.
TEST(TCodePage, Utf8ForTheRecordIsWhatDecodingGives)
{
    std::mt19937 random(932);
    const auto randomText = [&](std::size_t size, const std::vector<std::string>& units) {
        std::string text;
        while (text.size() < size)
            text += units[random() % units.size()];
        return text;
    };
    // Shift-JIS with its odd corners: half-width kana, user-defined
    // characters, lead bytes without their second byte, bytes no character
    // starts with.
    const std::vector<std::string> cp932 = {"\x8E\x52", "\x93\x63", "a", ",", "\xB1", "\x87\x40", "\xF0\x40", "\x81",
        "\x81 ", "\x80", "\xA0", "\xFD", "\xFF", "\x85\x40", "\xEF\xFC", "\x5C"};
    const std::vector<std::string> utf8 = {"\xE6\x8A\xBD", "a", "\xF0\x9F\x8E\x89", "\xEF\xBB\xBF", "\xC3\xA9"};
    const std::vector<std::string> brokenUtf8 = {"\xE6\x8A\xBD", "a", "\xE6\x8A", "\xFF", "\xC0\xAF"};
    struct Case {
        const char* name;
        std::string bytes;
        pool::TCodePage codePage;
    };
    std::vector<Case> cases = {
        {"short Shift-JIS", "\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59\x81", pool::TCodePage::Cp932},
        {"short UTF-8 after a byte-order mark", "\xEF\xBB\xBF\xE5\xB1\xB1", pool::TCodePage::Utf8},
        {"long UTF-8 after a byte-order mark", "\xEF\xBB\xBF" + randomText(300000, utf8), pool::TCodePage::Utf8},
        {"long UTF-8 without one", randomText(300000, utf8), pool::TCodePage::Utf8},
        {"long broken UTF-8", randomText(300000, brokenUtf8), pool::TCodePage::Utf8},
        {"long Shift-JIS ending in a lead byte", randomText(300000, cp932) + "\x81", pool::TCodePage::Cp932},
    };
    for (int round = 0; round < 4; ++round)
        cases.push_back({"long Shift-JIS", randomText(100000 + random() % 300000, cp932), pool::TCodePage::Cp932});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::DecodeToUtf8(c.bytes, c.codePage), platform::DecodeBytes(c.bytes, c.codePage).toStdString());
    }
}
