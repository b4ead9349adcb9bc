// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>

class QObject;

namespace platform {

// The time a rule of the window waits out, and a call once it has passed.
// The system's own steady clock in the program; a test turns one by hand.
class TClock {
public:
    using TTime = std::chrono::steady_clock::time_point;

    virtual ~TClock() = default;
    virtual TTime Now() const = 0;
    // Calls `then` once, from `context`'s event loop, when Now() has reached
    // `at`; never once `context` is gone.
    virtual void CallAt(TTime at, QObject* context, std::function<void()> then) = 0;

    // The steady clock, with Qt's timers for the calls.
    static TClock& System();
};

} // namespace platform
