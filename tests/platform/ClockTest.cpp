// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Clock.h"

#include "ErrorBoxes.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

// A call asked for a time is never made before it: Qt's coarse timers fire
// up to 5 % early, and a caller woken then finds its time not come and is
// never woken again. A time already past is called soon, from the event
// loop; nothing is called for a context gone meanwhile.
TEST(SystemClock, CallsNoEarlierThanAskedAndNeverForAContextGone)
{
    platform::TClock& clock = platform::TClock::System();
    // Several at once, at odd times: a coarse timer's slack depends on where
    // its time falls.
    const std::chrono::milliseconds afters[] = {-5ms, 0ms, 40ms, 333ms, 1000ms, 1237ms, 1501ms, 1789ms, 2000ms};
    QObject context;
    std::vector<platform::TClock::TTime> ats;
    std::vector<std::optional<platform::TClock::TTime>> called(std::size(afters));
    for (std::size_t i = 0; i < std::size(afters); ++i) {
        ats.push_back(clock.Now() + afters[i]);
        clock.CallAt(ats[i], &context, [&, i] { called[i] = clock.Now(); });
    }
    for (const auto& call : called)
        EXPECT_FALSE(call.has_value()); // from the event loop, never at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::all_of(called.begin(), called.end(), [](const auto& c) { return c.has_value(); }); }, support::WaitLimit));
    for (std::size_t i = 0; i < std::size(afters); ++i) {
        SCOPED_TRACE(afters[i].count());
        EXPECT_GE(*called[i], ats[i]);
    }

    bool gone = false;
    auto going = std::make_unique<QObject>();
    clock.CallAt(clock.Now() + 20ms, going.get(), [&] { gone = true; });
    going.reset();
    // A call made after the context went would come with this one's, or before.
    QObject later;
    bool laterCalled = false;
    clock.CallAt(clock.Now() + 40ms, &later, [&] { laterCalled = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laterCalled; }, support::WaitLimit));
    EXPECT_FALSE(gone);
}
