// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Errors.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

using platform::TTimer;

namespace {

// Lets at least `ms` pass while events are handled.
void Spend(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(Timer, SameIntervalOrEnablingAgainKeepsTheCountdown)
{
    TTimer timer;
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    Spend(60);
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    EXPECT_LE(timer.RemainingTime(), 950);
}

TEST(Timer, NewIntervalWhileEnabledRestartsTheCountdown)
{
    TTimer timer;
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    Spend(60);
    timer.SetInterval(2000);
    EXPECT_GT(timer.RemainingTime(), 1950);
    timer.SetEnabled(false);
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetInterval(500); // no countdown while disabled
    EXPECT_EQ(timer.RemainingTime(), -1);
    timer.SetEnabled(true);
    EXPECT_GT(timer.RemainingTime(), 450);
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
    QElapsedTimer clock;
    clock.start();
    while (timer.Enabled() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(events, 3);
    Spend(30);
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
        } catch (const platform::TimerError& error) {
            message = error.what();
        }
    }).join();
    EXPECT_EQ(message, "タイマーを取得できません");
    EXPECT_FALSE(timer.Enabled());
}
