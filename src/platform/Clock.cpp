// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clock.h"

#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

class TSystemClock final : public TClock {
public:
    TTime Now() const override { return std::chrono::steady_clock::now(); }

    void CallAt(TTime at, QObject* context, std::function<void()> then) override
    {
        // Rounded up: a timer may fire up to a millisecond early, and the
        // caller then finds the time not yet come.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - Now()) + std::chrono::milliseconds(1);
        QTimer::singleShot(std::max(wait, std::chrono::milliseconds(0)), context, std::move(then));
    }
};

} // namespace

TClock& TClock::System()
{
    static TSystemClock clock;
    return clock;
}

} // namespace platform
