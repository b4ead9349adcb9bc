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
        // A timer may fire early (a coarse one by up to 5 %), and the caller
        // would find the time not yet come: it waits again for the rest.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - Now());
        if (wait <= std::chrono::milliseconds(0)) {
            QTimer::singleShot(0, context, std::move(then));
            return;
        }
        QTimer::singleShot(wait, Qt::PreciseTimer, context, [this, at, context, then = std::move(then)]() mutable {
            CallAt(at, context, std::move(then));
        });
    }
};

} // namespace

TClock& TClock::System()
{
    static TSystemClock clock;
    return clock;
}

} // namespace platform
