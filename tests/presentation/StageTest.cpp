// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SequenceFixture.h"

#include "draw/Seal.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Purple = qRgb(128, 0, 128);

} // namespace

using StageTest = SequenceTest;

TEST_F(StageTest, FanOfTwentyLinesOnA600By400Stage)
{
    sequence.ClearStage();
    const QImage& image = stage.Image();
    ASSERT_EQ(image.size(), QSize(600, 400));

    int purple = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            const QRgb p = image.pixel(x, y);
            ASSERT_TRUE(p == White || p == Purple) << x << "," << y;
            purple += p == Purple;
        }
    EXPECT_GT(purple, 20 * 300);

    // Each line from (600 × (19 − i) div 20, 400) to (600, 400 × i div 20),
    // sampled along its length: the pixel on the line is purple.
    for (int i = 0; i < 20; ++i) {
        const double x0 = 600 * (19 - i) / 20, y0 = 400, x1 = 600, y1 = 400 * i / 20;
        for (double t = 0.1; t < 0.95; t += 0.1) {
            const int x = static_cast<int>(std::lround(x0 + t * (x1 - x0)));
            const int y = static_cast<int>(std::lround(y0 + t * (y1 - y0)));
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || (QRect(0, 0, 600, 400).contains(x + dx, y + dy) && image.pixel(x + dx, y + dy) == Purple);
            EXPECT_TRUE(near) << "line " << i << " near " << x << "," << y;
        }
    }
    // The first line meets the right edge about 7 pixels down (where it
    // passes x = 599.5), the last one the bottom row about 15 pixels in.
    int top = 0;
    while (top < 400 && image.pixel(599, top) != Purple)
        ++top;
    EXPECT_NEAR(top, 7, 1);
    int left = 0;
    while (left < 600 && image.pixel(left, 399) != Purple)
        ++left;
    EXPECT_NEAR(left, 15, 1);
    // The upper left is bare.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(image.pixel(x, y), White);
}

TEST_F(StageTest, ResizeKeepsRevealedFieldsUntilTheFourthAndWipesAfter)
{
    SetEntries("one,two,three,four\n");
    sequence.ShowNextField();
    FinishFade();
    sequence.ShowNextField();
    FinishFade();
    const QRect fieldCell = presented.back();
    ASSERT_EQ(Darkest(fieldCell), qRgb(0, 0, 0));

    sequence.Resize(QSize(800, 500)); // grows: white added, fields stay where they were
    EXPECT_EQ(stage.Image().size(), QSize(800, 500));
    EXPECT_EQ(Darkest(fieldCell), qRgb(0, 0, 0));
    EXPECT_EQ(Darkest(QRect(600, 0, 200, 500)), White);

    sequence.ShowNextField();
    sequence.ShowNextField(); // field 3 fading: Step 4
    ASSERT_EQ(sequence.Step(), 4);
    sequence.TimerTimer();
    sequence.Resize(QSize(800, 500));
    EXPECT_FALSE(sequence.CurrentWord().Active);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(Darkest(fieldCell), White); // the backdrop again
}

TEST_F(StageTest, ResizeToNothingAndBackLeavesPlainWhite)
{
    SetEntries("one,two\n");
    sequence.ShowNextField();
    FinishFade();
    sequence.Resize(QSize(0, 400));
    EXPECT_TRUE(stage.Image().isNull());
    sequence.Resize(QSize(600, 400));
    EXPECT_EQ(Darkest(stage.Image().rect()), White);
}

namespace {

// Seals a data file in the tests' state folder; the seals go when it does,
// so no other test finds its files sealed.
class ScopedSeal {
public:
    explicit ScopedSeal(const std::string& dataFile) { draw::TSealStore().Seal(dataFile, 0); }
    ~ScopedSeal() { std::filesystem::remove_all(draw::TSealStore().Folder()); }
    ScopedSeal(const ScopedSeal&) = delete;
    ScopedSeal& operator=(const ScopedSeal&) = delete;
};

int CountColour(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

} // namespace

// Until the audience's number is in, the stage shows the seal's QR code and
// the digits as typed, at any size; once it is taken, the bare backdrop.
TEST_F(StageTest, SealedDrawShowsItsSealUntilTheDigitsAreTaken)
{
    support::TempDir dir;
    const std::string data = dir.Write("data.csv", "sealed one\nsealed two\n");
    const ScopedSeal seal(data);
    constexpr QRgb Black = qRgb(0, 0, 0);
    constexpr QRgb Blue = qRgb(0, 0, 255);
    const QRect codeArea(0, 0, 260, 400);

    session.Load(data);
    ASSERT_TRUE(session.AwaitingDigits());
    const QImage card = stage.Image().copy(codeArea);
    // A QR code: many whole black modules on the left of the stage.
    EXPECT_GT(CountColour(card, Black), 5000);
    const int blueBefore = CountColour(stage.Image(), Blue);
    session.TypeDigit('4');
    session.TypeDigit('2');
    EXPECT_GT(CountColour(stage.Image(), Blue), blueBefore + 100) << "the digits show";
    EXPECT_EQ(stage.Image().copy(codeArea), card) << "the code stays as it was";

    sequence.Resize(QSize(800, 600));
    EXPECT_GT(CountColour(stage.Image(), Black), 5000) << "a new size keeps the card";

    EXPECT_FALSE(sequence.ShowNextField()) << "the press takes the digits, draws nothing";
    EXPECT_FALSE(session.AwaitingDigits());
    EXPECT_EQ(CountColour(stage.Image(), Black), 0);
    EXPECT_EQ(CountColour(stage.Image(), Blue), 0);
    EXPECT_TRUE(sequence.ShowNextField());
}
