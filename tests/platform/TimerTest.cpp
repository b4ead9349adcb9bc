// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Errors.h"
#include "platform/Timer.h"

#include "ErrorBoxes.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <utility>

using platform::TTimer;

namespace {

// The countdown left right after a fresh one of `interval` was started by
// `start`, and the least it may be: the interval less the time taken in
// between, however long the machine kept us waiting (and a millisecond of
// rounding).
template <typename Start>
std::pair<int, int> RemainingAfter(const TTimer& timer, int interval, Start start)
{
    QElapsedTimer clock;
    clock.start();
    start();
    const int remaining = timer.RemainingTime();
    return {remaining, interval - static_cast<int>(clock.elapsed()) - 1};
}

// Runs the event loop until a countdown of 1000 ms has visibly run, so that
// keeping it and starting it afresh tell apart.
bool CountdownHasRun(const TTimer& timer)
{
    return QTest::qWaitFor([&] { return timer.RemainingTime() <= 950; }, support::WaitLimit);
}

} // namespace

TEST(Timer, SameIntervalOrEnablingAgainKeepsTheCountdown)
{
    TTimer timer;
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    ASSERT_TRUE(CountdownHasRun(timer));
    // No events run from here on, so the countdown cannot start over by itself.
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingTime(), 950);
}

TEST(Timer, NewIntervalWhileEnabledRestartsTheCountdown)
{
    TTimer timer;
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    ASSERT_TRUE(CountdownHasRun(timer));
    const auto [remaining, least] = RemainingAfter(timer, 2000, [&] { timer.SetInterval(2000); });
    EXPECT_GE(remaining, least);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetInterval(500); // no countdown while disabled
    EXPECT_EQ(timer.RemainingTime(), -1);
    const auto [fresh, leastFresh] = RemainingAfter(timer, 500, [&] { timer.SetEnabled(true); });
    EXPECT_GE(fresh, leastFresh);
}

TEST(Timer, EventsComeUntilDisabled)
{
    TTimer timer;
    int events = 0;
    timer.OnTimer = [&] {
        if (++events == 3)
            timer.SetEnabled(false);
    };
    timer.SetInterval(5);
    timer.SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.Enabled(); }, support::WaitLimit));
    EXPECT_EQ(events, 3);
    // A timer of the same interval, started now, fires a few times: the
    // disabled one would have by then.
    QTimer alongside;
    alongside.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&alongside, &QTimer::timeout, [&] { ++ticks; });
    alongside.start(5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, support::WaitLimit));
    EXPECT_EQ(events, 3);
}

TEST(Timer, NoSystemTimerIsAnError)
{
    // Qt refuses a timer started from a thread other than its owner's.
    TTimer timer;
    timer.SetInterval(100);
    std::string message;
    std::thread([&] {
        try {
            timer.SetEnabled(true);
        } catch (const platform::TTimerError& error) {
            message = error.what();
        }
    }).join();
    EXPECT_EQ(message, "タイマーを取得できません");
    EXPECT_FALSE(timer.Enabled());
}
