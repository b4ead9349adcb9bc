// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/CodePage.h"
#include "platform/Fonts.h"
#include "presentation/TextLayout.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using presentation::TPlacedText;
using presentation::TTextLayout;

namespace {

QFont StageFont(int points)
{
    QFont font = platform::WindowFont();
    font.setPixelSize(platform::FontPixelHeight(points, platform::StageDpi));
    return font;
}

std::string ShiftJis(const QString& text)
{
    return QByteArray(QStringEncoder("Shift_JIS").encode(text)).toStdString();
}

} // namespace

// A long text is measured by its characters' advances, a short one by Qt
// whole; text and bytes, in either code page, come to the same width. One
// layout serves every size, each with advances of its own.
TEST(TextLayout, LongTextIsMeasuredLikeShortText)
{
    TTextLayout layout;
    const QString unit = QStringLiteral("抽選会");
    for (const int points : {20, 40, 20}) {
        const QFont font = StageFont(points);
        const int unitWidth = layout.Width(font, unit);
        ASSERT_GT(unitWidth, 0);
        for (const int repeats : {1, 5000}) {
            SCOPED_TRACE(testing::Message() << points << " points, " << repeats << " times");
            const QString text = unit.repeated(repeats);
            const int width = layout.Width(font, text);
            EXPECT_NEAR(width, unitWidth * repeats, repeats);
            EXPECT_NEAR(layout.Width(font, text.toStdString(), pool::TCodePage::Utf8), width, 1);
            EXPECT_NEAR(layout.Width(font, ShiftJis(text), pool::TCodePage::Cp932), width, 1);
        }
    }
}

// A field too long to lay out whole is placed by the widths of its
// characters: the part shown is its own bytes, decoded, sits where it would
// sit in the whole text, and reaches across the stage.
TEST(TextLayout, LongFieldShowsThePartThatReachesTheStage)
{
    TTextLayout layout;
    const QFont font = StageFont(20);
    const QString unit = QStringLiteral("抽選会 No.1,");
    const QString text = unit.repeated(3000);
    struct Case {
        const char* name;
        std::string bytes;
        pool::TCodePage codePage;
    };
    const Case cases[] = {
        {"UTF-8", text.toStdString(), pool::TCodePage::Utf8},
        {"Shift-JIS", ShiftJis(text), pool::TCodePage::Cp932},
    };
    const int whole = layout.Width(font, text);
    for (const Case& c : cases) {
        ASSERT_EQ(platform::DecodeBytes(c.bytes, c.codePage), text);
        for (const bool centred : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (centred ? ", centred" : ", ending at a quarter"));
            int asked = -1;
            const auto leftEdge = [&](int width) {
                asked = width;
                return centred ? (800 - width) / 2 : 800 / 4 - width;
            };
            const TPlacedText placed = layout.PlaceText(font, 800, c.bytes, c.codePage, leftEdge);
            EXPECT_NEAR(asked, whole, 1);
            const std::size_t start = static_cast<std::size_t>(placed.Bytes.data() - c.bytes.data());
            ASSERT_LE(start + placed.Bytes.size(), c.bytes.size());
            EXPECT_EQ(placed.Shown, platform::DecodeBytes(placed.Bytes, c.codePage));
            EXPECT_LT(placed.Shown.size(), 1000);
            // Where the part starts is where the text before it ends.
            const QString before = platform::DecodeBytes(std::string_view(c.bytes).substr(0, start), c.codePage);
            EXPECT_TRUE(text.startsWith(before));
            EXPECT_NEAR(placed.X, leftEdge(whole) + layout.Width(font, before), 2);
            // From the left edge (or before it) to the right edge, or to the text's end.
            EXPECT_LE(placed.X, 0);
            const int end = centred ? 800 : 800 / 4;
            EXPECT_GE(placed.X + layout.Width(font, placed.Shown), end - 1);
        }
    }
}
