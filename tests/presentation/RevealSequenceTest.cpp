// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SequenceFixture.h"

#include "ErrorBoxes.h"
#include "platform/ErrorHandler.h"
#include "pool/Errors.h"

#include <QStringList>

#include <QElapsedTimer>
#include <QTest>

using presentation::FadeColor;
using presentation::FadeSteps;
using presentation::LayoutField;
using presentation::NoStep;

TEST(TFieldLayout, TableAtA400PixelStageAndBelow20)
{
    struct Row {
        int size, top;
        bool centred;
        std::uint32_t color;
        int interval;
    };
    // At height 400 the unit is 400 div 20 = 20, and sizes and tops are multiples of it: 30 is (3
    // × 20) div 2, 240 is 12 × 20. Colours are written 0xRRGGBB, so the last row is blue.
    const Row at400[] = {{20, 20, false, 0x000000, 100}, {30, 60, true, 0x000000, 100}, {30, 120, true, 0x000000, 100}, {40, 240, true, 0x0000FF, 250}};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        const auto layout = LayoutField(step, 400);
        EXPECT_EQ(layout.Size, at400[step].size);
        EXPECT_EQ(layout.Top, at400[step].top);
        EXPECT_EQ(layout.Centred, at400[step].centred);
        EXPECT_EQ(layout.Color, at400[step].color);
        EXPECT_EQ(layout.Interval, at400[step].interval);
        // 19 div 20 is 0, so below 20 pixels the size and top of all four fields collapse to zero.
        EXPECT_EQ(LayoutField(step, 19).Size, 0);
        EXPECT_EQ(LayoutField(step, 19).Top, 0);
    }
    EXPECT_EQ(LayoutField(1, 410).Size, 30); // (3 × 20) div 2
    EXPECT_EQ(LayoutField(1, 420).Size, 31); // (3 × 21) div 2, toward zero
    // Left edges, toward zero also when negative.
    EXPECT_EQ(presentation::LeftEdge(LayoutField(0, 400), 601, 50), 100);
    // (600 − 701) div 2 is −50.5, cut to −50; rounding down would give −51. The right-aligned case
    // above is 601 div 4 = 150, less the text width 50.
    EXPECT_EQ(presentation::LeftEdge(LayoutField(1, 400), 600, 701), -50);
}

TEST(TFieldLayout, FadeStepsFromWhiteToTheTarget)
{
    // Black after step f is 255 × (10 − f) / 10 with halves rounded up: 229.5 gives 230, 178.5
    // gives 179. The table has ten entries, so it must grow if FadeSteps does.
    const int greys[] = {230, 204, 179, 153, 128, 102, 77, 51, 26, 0};
    for (int f = 1; f <= FadeSteps; ++f) {
        SCOPED_TRACE(f);
        const int g = greys[f - 1];
        EXPECT_EQ(FadeColor(0x000000, f), qRgb(g, g, g));
        // Blue is already full in both white and the target, so just red and green fall, through
        // the same greys.
        EXPECT_EQ(FadeColor(0x0000FF, f), qRgb(g, g, 255));
    }
    // Three different channel values would expose swapped red and blue, and the last step must hit
    // the target exactly.
    EXPECT_EQ(FadeColor(0x804020, FadeSteps), qRgb(0x80, 0x40, 0x20));
}

TEST_F(SequenceTest, FieldsLaidOutOnThe400PixelStage)
{
    SetEntries("No.001,営業部,山田太郎,特賞\n");
    const int sizes[] = {20, 30, 30, 40}, tops[] = {20, 60, 120, 240};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(sequence.ShowNextField());
        const auto& word = sequence.CurrentWord();
        EXPECT_EQ(sequence.Step(), step + 1);
        EXPECT_EQ(word.Size, sizes[step]);
        EXPECT_EQ(word.Y, tops[step]);
        EXPECT_TRUE(word.Active);
        EXPECT_EQ(word.Fade, 0);
        EXPECT_EQ(timer.Interval(), step == 3 ? 250 : 100);
        EXPECT_TRUE(timer.Enabled());
        // TextWidth measures in the stage's current font, so the word's size has to be set first
        // for the width to match the one used in the layout.
        stage.SetFontSize(word.Size);
        const int w = stage.TextWidth(word.Shown);
        if (step == 0)
            EXPECT_EQ(word.X + w, 600 / 4); // ends at a quarter of the width
        else
            EXPECT_EQ(word.X, (600 - w) / 2);
        // Ten events draw the shades and an eleventh closes the fade, which is what stops the
        // timer.
        FinishFade();
        EXPECT_FALSE(word.Active);
        EXPECT_FALSE(timer.Enabled());
    }
}

TEST_F(SequenceTest, ShortStageDrawsAtTheTop)
{
    // A height of 19 makes the layout unit 0, yet the press and the timer event must still work
    // with a font size of 0.
    sequence.Resize(QSize(300, 19));
    SetEntries("a,b\n");
    ASSERT_TRUE(sequence.ShowNextField());
    EXPECT_EQ(sequence.CurrentWord().Size, 0);
    EXPECT_EQ(sequence.CurrentWord().Y, 0);
    sequence.TimerTimer();
    EXPECT_EQ(presented.back().top(), 0);
}

TEST_F(SequenceTest, EachFadeStepDrawsTheNextShadeAndTheEleventhCloses)
{
    SetEntries("x,y,z,終\n");
    // The first three fields are black; they are run to their end so that the next press starts
    // the fourth, the one in blue.
    for (int i = 0; i < 3; ++i) {
        sequence.ShowNextField();
        FinishFade();
    }
    sequence.ShowNextField(); // field 3: blue
    for (int f = 1; f <= FadeSteps; ++f) {
        sequence.TimerTimer();
        EXPECT_EQ(sequence.CurrentWord().Fade, f);
        EXPECT_TRUE(timer.Enabled());
        const QRgb expected = FadeColor(0x0000FF, f);
        // The text cell is white apart from the glyphs, so its darkest pixel is the shade just
        // drawn: (230, 230, 255) at step 1, pure blue at step 10.
        EXPECT_EQ(Darkest(presented.back()), expected) << "step " << f;
    }
    const std::size_t presents = presented.size();
    sequence.TimerTimer();
    EXPECT_FALSE(sequence.CurrentWord().Active);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(presented.size(), presents); // the closing event draws nothing
}

TEST_F(SequenceTest, OneFieldEntryThenSixFieldEntry)
{
    SetEntries("solo\n1,2,3,4,5,6\n");
    pool.Seed(0); // first index 346 mod 2 = 0: "solo"
    ASSERT_TRUE(sequence.ShowNextField());
    EXPECT_EQ(sequence.CurrentWord().Text, "solo");
    FinishFade();
    ASSERT_TRUE(sequence.ShowNextField()); // nothing more to show: a new draw
    EXPECT_EQ(sequence.CurrentWord().Text, "1");
    // These presses come without finishing the fades; each one completes the field before it and
    // moves on.
    for (const char* field : {"2", "3", "4"}) {
        ASSERT_TRUE(sequence.ShowNextField());
        EXPECT_EQ(sequence.CurrentWord().Text, field);
    }
    EXPECT_FALSE(sequence.ShowNextField()); // fields 5 and 6 are never shown; the pool is empty
    // Field "4" was still fading with its timer running, so the failed draw has to stop it.
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(SequenceTest, PressDuringAFadeFinishesThePreviousFieldFirst)
{
    SetEntries("first,second,third\n");
    sequence.ShowNextField();
    sequence.TimerTimer(); // field 0 only light grey
    // WordCell describes the current word, so the cell must be taken before the next press
    // replaces that word.
    const QRect field0 = WordCell();
    ASSERT_EQ(Darkest(field0), FadeColor(0, 1));
    const int remaining = timer.RemainingTime();

    sequence.ShowNextField();
    // One press takes the field from its first grey (230) straight to black, without the nine
    // shades between.
    EXPECT_EQ(Darkest(field0), qRgb(0, 0, 0));
    EXPECT_EQ(sequence.Step(), 2);
    EXPECT_EQ(sequence.CurrentWord().Fade, 0);
    EXPECT_LE(timer.RemainingTime(), remaining); // same interval: the countdown goes on

    const QRect field1 = WordCell();
    sequence.ShowNextField(); // field 1 never had a timer event
    // Field 1 was still at fade 0, with nothing of it drawn, and must appear in full all the same.
    EXPECT_EQ(Darkest(field1), qRgb(0, 0, 0));
}

TEST_F(SequenceTest, EntriesWithoutFieldsAreSkippedWithoutAnError)
{
    SetEntries("\n   \n\t\nwinner\n");
    support::ErrorBoxes boxes;
    // ASSERT_TRUE inside the lambda leaves just the lambda, not the test; the checks below still
    // run after a failure.
    EXPECT_TRUE(platform::RunHandler([&] { ASSERT_TRUE(sequence.ShowNextField()); }));
    EXPECT_EQ(sequence.CurrentWord().Text, "winner");
    // Skipped blank entries do not count as steps. Whatever order the draws take, the press goes
    // on until it meets an entry with a field.
    EXPECT_EQ(sequence.Step(), 1);
    EXPECT_FALSE(sequence.ShowNextField()); // the pool is used up, blank lines included
    EXPECT_EQ(pool.Entries().Count(), 0);

    SetEntries("\n\n");
    EXPECT_FALSE(sequence.ShowNextField());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SequenceTest, EmptyPoolClearsTheStageWithoutPresenting)
{
    SetEntries("only\n");
    sequence.ShowNextField();
    FinishFade();
    const std::size_t presents = presented.size();
    EXPECT_FALSE(sequence.ShowNextField());
    EXPECT_EQ(presented.size(), presents);
    // "only" was drawn in this corner, ending at x = 150. The fan of the cleared stage does not
    // reach it, so any remnant of the text would show as a darker pixel.
    EXPECT_EQ(Darkest(QRect(0, 0, 300, 100)), qRgb(255, 255, 255));
}

TEST_F(SequenceTest, FailedLoadKeepsFieldsStepAndFade)
{
    SetEntries("a,b,c\n");
    sequence.ShowNextField();
    sequence.TimerTimer();
    // The failed load empties the pool, but the sequence holds its own entry and goes on from it.
    EXPECT_THROW(session.Load("/nonexistent/data.csv"), pool::TFileOpenError);
    EXPECT_EQ(pool.Entries().Count(), 0);
    EXPECT_EQ(sequence.Step(), 1);
    EXPECT_TRUE(sequence.CurrentWord().Active);
    // The entry on screen can still be revealed to its end.
    EXPECT_TRUE(sequence.ShowNextField());
    EXPECT_TRUE(sequence.ShowNextField());
    // All three fields have been shown, so this press needs a new draw, and the pool has nothing
    // left.
    EXPECT_FALSE(sequence.ShowNextField());
}

TEST_F(SequenceTest, RealTimerFadesAFieldToTheEnd)
{
    SetEntries("抽選,当選\n");
    ASSERT_TRUE(sequence.ShowNextField());
    QElapsedTimer clock;
    clock.start();
    // qWaitFor runs the event loop, which lets the real timer fire; ten seconds is just the limit
    // for a stuck fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sequence.CurrentWord().Active; }, 10000));
    EXPECT_FALSE(sequence.CurrentWord().Active);
    EXPECT_EQ(sequence.CurrentWord().Fade, FadeSteps);
    // Eleven intervals of 100 ms make about 1100 ms. The bound of 950 ms leaves room for timer
    // inaccuracy while still catching a fade that skips its waits.
    EXPECT_GE(clock.elapsed(), FadeSteps * 100 - 50);
    EXPECT_EQ(Darkest(presented.back()), qRgb(0, 0, 0));
}

TEST_F(SequenceTest, NewDrawShowsTheWholeClearedStageWithItsFirstStep)
{
    SetEntries("A001,開発部\nB002,営業部\n");
    for (int i = 0; i < 2; ++i) {
        sequence.ShowNextField();
        FinishFade();
    }
    // Forgets the first entry's rectangles, so that front() below is the first one presented for
    // the new draw.
    presented.clear();
    ASSERT_TRUE(sequence.ShowNextField()); // the next entry: the stage is wiped
    EXPECT_TRUE(presented.empty());        // not shown before its first step
    sequence.TimerTimer();
    ASSERT_FALSE(presented.empty());
    EXPECT_EQ(presented.front(), stage.Image().rect()); // old fields gone from the window too
    sequence.TimerTimer();
    EXPECT_NE(presented.back(), stage.Image().rect()); // then only the field's cell
}

// A prize draw on the stage: a one-field entry shows its field, then the prize
// in the fourth field's place. Delete at any step from the first field to the
// last clears the stage to the backdrop at once, and the next press draws
// another entry for the same prize.
TEST_F(SequenceTest, AVoidClearsTheStageAndTheSamePrizeIsDrawnAgain)
{
    const support::TempDir dir;
    const std::string data = dir.Write("data.csv", "solo\n1,2,3,own\nx\ny\nz\n");
    // Load is given the data file's path alone, so the prize list has to lie beside it before the
    // call.
    dir.Write("prizes.csv", "9,Prize\n");
    sequence.ClearStage();
    // A separate copy of the bare stage, which later drawing cannot change, to compare with after
    // each void.
    const QImage backdrop = stage.Image().copy();
    session.Load(data);

    int steps = 0;
    QObject::connect(&sequence, &presentation::TRevealSequence::Stepped, [&steps] { ++steps; });
    std::vector<std::string> words;
    // Each round uses up one of the five entries, so four rounds can void after one to four
    // presses without the pool running dry.
    for (int voidAfter = 1; voidAfter <= 4 && session.CanDraw(); ++voidAfter) {
        SCOPED_TRACE("void after press " + std::to_string(voidAfter));
        ASSERT_TRUE(sequence.ShowNextField());
        words = {sequence.CurrentWord().Text};
        FinishFade();
        const draw::TWinner winner = session.Winners().back();
        const std::vector<std::string> shown = winner.Line == 2 ? std::vector<std::string>{"1", "2", "3", "Prize"}
                                                                : std::vector<std::string>{winner.Shown[0], "Prize"};
        // Up to the last field: the press after it would draw the next entry.
        while (words.size() < std::min<std::size_t>(voidAfter, shown.size())) {
            ASSERT_TRUE(sequence.ShowNextField());
            words.push_back(sequence.CurrentWord().Text);
            FinishFade();
        }
        EXPECT_EQ(words, std::vector<std::string>(shown.begin(), shown.begin() + words.size()));
        // The prize may be just the second word shown, yet it takes the fourth field's top, 240 on
        // this stage. Rounds voided before the prize skip the check.
        if (words.back() == "Prize") {
            EXPECT_EQ(sequence.CurrentWord().Y, presentation::LayoutField(3, stage.Height()).Top);
        }
        const int before = steps;
        session.Void();
        // The void must signal exactly one step, so the count is taken just before it.
        EXPECT_EQ(steps, before + 1);
        EXPECT_EQ(sequence.Step(), presentation::NoStep);
        EXPECT_EQ(stage.Image(), backdrop);
        EXPECT_EQ(presented.back(), stage.Image().rect());
        // The void returns the prize to the stock, which is what lets the next round draw for it
        // again.
        EXPECT_EQ(session.Prizes()->Given(), 0u);
    }
    // Voided draws stay in the record: four rounds leave four winners although no prize counts as
    // given.
    EXPECT_EQ(session.Winners().size(), 4u);
}
