// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SequenceFixture.h"

#include "presentation/GridLayout.h"

#include <QSignalSpy>
#include <string>

namespace {

// A batch tier of seven, three at a press, on the fixture's 600 × 400 stage,
// then the grand prize field by field.
class CardsTest : public SequenceTest {
protected:
    CardsTest()
    {
        std::string people;
        for (int i = 1; i <= 12; ++i)
            people += "No." + std::to_string(i) + ",部" + std::to_string(i) + ",名前" + std::to_string(i) + "\n";
        dir.Write("prizes.csv", "7/3,七等\n1,特賞\n");
        session.Load(dir.Write("data.csv", people));
    }

    // Presses and runs the cards' fade to its end, as its timer would.
    void Press()
    {
        ASSERT_TRUE(sequence.ShowNextField());
        for (int i = 0; i < 100 && timer.Enabled(); ++i)
            sequence.TimerTimer();
        ASSERT_FALSE(timer.Enabled());
    }

    QRect Card(int card) const
    {
        const int count = static_cast<int>(session.Batch()->Cards.size());
        return presentation::LayoutGrid(count, QSize(600, 400), 1.0).CardRect(card, count);
    }

    QImage Picture(const QRect& rect) const { return stage.Image().copy(rect); }

    bool Has(const QRect& rect, QRgb color) const
    {
        const QImage part = Picture(rect);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if (part.pixel(x, y) == color)
                    return true;
        return false;
    }

    support::TempDir dir;
};

} // namespace

// The press shows the prize once and every card whole, black text on each,
// and says when the last is in; a tier of one is shown field by field.
TEST_F(CardsTest, APressShowsEveryCardUnderThePrize)
{
    QSignalSpy shown(&sequence, &presentation::TRevealSequence::CardsShown);
    for (const std::size_t cards : {3u, 3u, 1u}) {
        SCOPED_TRACE(cards);
        Press();
        ASSERT_NE(session.Batch(), nullptr);
        ASSERT_EQ(session.Batch()->Cards.size(), cards);
        const presentation::TGridLayout grid = presentation::LayoutGrid(static_cast<int>(cards), QSize(600, 400), 1.0);
        EXPECT_EQ(qBlue(Darkest(grid.Prize)), 255) << "the prize in blue";
        EXPECT_LT(qRed(Darkest(grid.Prize)), 60);
        for (int card = 0; card < static_cast<int>(cards); ++card)
            EXPECT_EQ(Darkest(Card(card).adjusted(2, 2, -2, -2)), qRgb(0, 0, 0)) << "card " << card + 1 << " in full";
    }
    EXPECT_EQ(shown.count(), 3);
    ASSERT_TRUE(sequence.ShowNextField());
    EXPECT_EQ(session.Batch(), nullptr);
    EXPECT_EQ(sequence.Step(), 1) << "the grand prize's first field alone";
}

// A void marks its card where it is; the next press draws into that place
// only, every other card as it was to the pixel.
TEST_F(CardsTest, AVoidedCardIsFilledInItsPlaceTheOthersUntouched)
{
    const QRgb red = qRgb(220, 0, 0);
    Press();
    const QImage first = Picture(Card(0)), third = Picture(Card(2));
    session.ChooseCard(1);
    session.Void();
    EXPECT_TRUE(Has(Card(1), red)) << "struck through";
    EXPECT_FALSE(Has(Card(0), red));
    EXPECT_EQ(Picture(Card(0)), first);
    EXPECT_EQ(Picture(Card(2)), third);

    Press();
    EXPECT_EQ(session.Batch()->Filled, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(Has(Card(1), red)) << "a winner drawn into the place";
    EXPECT_EQ(Darkest(Card(1).adjusted(2, 2, -2, -2)), qRgb(0, 0, 0));
    EXPECT_EQ(Picture(Card(0)), first);
    EXPECT_EQ(Picture(Card(2)), third);

    // The next batch starts on a clear stage.
    Press();
    EXPECT_FALSE(Has(stage.Image().rect(), red));
}

// A new size lays the cards out again, whole and in their places, the void
// marked, without fading them in again.
TEST_F(CardsTest, ANewSizeShowsTheBatchAgain)
{
    const QRgb red = qRgb(220, 0, 0);
    Press();
    session.ChooseCard(2);
    session.Void();
    sequence.Resize(QSize(800, 600));
    EXPECT_FALSE(timer.Enabled());
    const int count = 3;
    const presentation::TGridLayout grid = presentation::LayoutGrid(count, QSize(800, 600), 1.0);
    for (int card = 0; card < 2; ++card)
        EXPECT_EQ(Darkest(grid.CardRect(card, count).adjusted(2, 2, -2, -2)), qRgb(0, 0, 0)) << "card " << card + 1;
    EXPECT_TRUE(Has(grid.CardRect(2, count), red));
}
