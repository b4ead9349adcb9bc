// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(TCodePage, DecodesBothFileKinds)
{
    EXPECT_EQ(platform::DecodeBytes("\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59", pool::TCodePage::Cp932), QStringLiteral("山田　太郎"));
    EXPECT_EQ(platform::DecodeBytes("\xE5\xB1\xB1\xE7\x94\xB0", pool::TCodePage::Utf8), QStringLiteral("山田"));
    // CP932's own characters, beyond plain Shift-JIS.
    EXPECT_EQ(platform::DecodeBytes("\x87\x40", pool::TCodePage::Cp932), QStringLiteral("①"));
}
