// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"

#include <QElapsedTimer>
#include <optional>

namespace console {

// When the session last loaded or resumed a draw. Kept by the main window
// from the start, so a console opened later still knows.
class TLoadClock {
public:
    explicit TLoadClock(draw::TDrawSession& session);
    // Whole seconds since then; none before the first load.
    std::optional<qint64> SecondsSinceLoad() const;

private:
    QElapsedTimer since_;
    draw::TObservation loads_;
};

} // namespace console
