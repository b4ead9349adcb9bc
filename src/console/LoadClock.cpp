// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/LoadClock.h"

namespace console {

TLoadClock::TLoadClock(draw::TDrawSession& session)
{
    // Each further load starts the timer again, so the count goes back to zero.
    loads_ = session.Observe([this](draw::TDrawEvent event) {
        if (event == draw::TDrawEvent::Loaded)
            since_.start();
    });
}

std::optional<qint64> TLoadClock::SecondsSinceLoad() const
{
    if (!since_.isValid())
        return std::nullopt;
    // Milliseconds cut down, not rounded, to seconds: 1999 gives 1.
    return since_.elapsed() / 1000;
}

} // namespace console
