// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "presentation/GridLayout.h"

#include "platform/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using presentation::LayoutGrid;
using presentation::TGridLayout;

namespace {

struct Stage {
    int width;
    int height;
    double scale;
};

// "rows x columns, card width x height, name's pixel size"
std::string Describe(const TGridLayout& g)
{
    return std::to_string(g.Rows) + "x" + std::to_string(g.Columns) + " " + std::to_string(g.Card.width()) + "x"
        + std::to_string(g.Card.height()) + " " + std::to_string(g.LineSize[2]);
}

} // namespace

// The layouts chosen: a projector of 1024 × 768, full HD, 4K at display
// scale 2 (the same device pixels, thicker frames) and a screen on its side.
TEST(GridLayout, LaysCardsOutForTheirNumberAndTheStagesShape)
{
    struct Case {
        int count;
        Stage stage;
        std::string layout;
    };
    const std::vector<Case> cases = {
        {1, {1024, 768, 1}, "1x1 570x203 57"},
        {2, {1024, 768, 1}, "2x1 570x203 57"},
        {5, {1024, 768, 1}, "3x2 489x203 57"},
        {10, {1024, 768, 1}, "4x3 324x153 43"},
        {25, {1024, 768, 1}, "5x5 191x103 29"},
        {50, {1024, 768, 1}, "8x7 134x74 20"},
        {10, {1920, 1080, 1}, "3x4 459x250 70"},
        {50, {1920, 1080, 1}, "7x8 224x121 34"},
        {2, {3840, 2160, 2}, "2x1 1620x578 162"},
        {10, {3840, 2160, 2}, "3x4 917x502 140"},
        {50, {3840, 2160, 2}, "7x8 448x244 68"},
        {50, {3840, 2160, 1}, "7x8 448x242 68"},
        {50, {1080, 1920, 1}, "13x4 231x107 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " on " + std::to_string(c.stage.width) + "x" + std::to_string(c.stage.height));
        EXPECT_EQ(Describe(LayoutGrid(c.count, QSize(c.stage.width, c.stage.height), c.stage.scale)), c.layout);
    }
}

// Whatever the number and stage: every card on the stage, under the prize,
// none over another, and the name large enough to read from the back of a
// hall: a fortieth of the stage's shorter side at least, up to fifty cards.
TEST(GridLayout, EveryCardIsOnTheStageApartAndReadable)
{
    const std::vector<Stage> stages = {{1024, 768, 1}, {800, 600, 1}, {1280, 720, 1}, {1920, 1080, 1.5}, {3840, 2160, 2},
        {1080, 1920, 1}, {2560, 1080, 1}};
    for (const Stage& s : stages) {
        const QRect stage(0, 0, s.width, s.height);
        for (int count = 1; count <= 60; ++count) {
            SCOPED_TRACE(std::to_string(count) + " on " + std::to_string(s.width) + "x" + std::to_string(s.height));
            const TGridLayout g = LayoutGrid(count, stage.size(), s.scale);
            ASSERT_GE(g.Rows * g.Columns, count);
            ASSERT_LT((g.Rows - 1) * g.Columns, count) << "no empty row";
            EXPECT_TRUE(stage.contains(g.Prize));
            std::vector<QRect> cards;
            for (int i = 0; i < count; ++i) {
                const QRect card = g.CardRect(i, count);
                EXPECT_TRUE(stage.contains(card)) << "card " << i + 1;
                EXPECT_GT(card.top(), g.Prize.bottom()) << "card " << i + 1;
                for (const QRect& other : cards)
                    EXPECT_FALSE(card.intersects(other)) << "card " << i + 1;
                for (int line = 0; line < presentation::CardLines; ++line)
                    EXPECT_TRUE(card.contains(g.LineRect(card, line))) << "card " << i + 1 << " line " << line;
                cards.push_back(card);
            }
            if (count <= 50) {
                EXPECT_GE(g.LineSize[2] * 40, std::min(s.width, s.height)) << "name of " << g.LineSize[2] << " px";
            }
            EXPECT_GE(g.Frame, static_cast<int>(s.scale)) << "a frame of whole device pixels, as thick at scale 2";
        }
    }
}

// A field too long for its card is made smaller until it fits, never cut:
// in the stage's own font, each line's text stays inside its card.
TEST(GridLayout, NoCardsTextLeavesItsCard)
{
    const std::vector<QString> texts = {QStringLiteral("No.001"), QStringLiteral("営業部"), QStringLiteral("佐藤　健一"),
        QStringLiteral("開発本部　第二課　品質保証グループ"), QStringLiteral("ジョナサン・アレクサンダー・ウィリアムズ"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), QStringLiteral("i")};
    for (const Stage& s : std::vector<Stage>{{1024, 768, 1}, {3840, 2160, 2}, {1080, 1920, 1}}) {
        for (const int count : {2, 10, 50}) {
            const TGridLayout g = LayoutGrid(count, QSize(s.width, s.height), s.scale);
            const QRect card = g.CardRect(count - 1, count);
            for (int line = 0; line < presentation::CardLines; ++line) {
                const QRect room = g.LineRect(card, line);
                for (const QString& text : texts) {
                    SCOPED_TRACE(text.toStdString() + " on line " + std::to_string(line) + " of " + std::to_string(count));
                    QFont font = platform::WindowFont();
                    const int size = presentation::FitSize(g.LineSize[static_cast<std::size_t>(line)], room.width(), [&](int px) {
                        font.setPixelSize(px);
                        return QFontMetrics(font).horizontalAdvance(text);
                    });
                    font.setPixelSize(size);
                    const QFontMetrics metrics(font);
                    EXPECT_LE(metrics.horizontalAdvance(text), room.width()) << "at " << size << " px";
                    EXPECT_LE(metrics.height(), room.height() + 1) << "at " << size << " px";
                    EXPECT_LE(size, g.LineSize[static_cast<std::size_t>(line)]);
                }
            }
        }
    }
}
