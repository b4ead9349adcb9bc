// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Errors.h"

namespace platform {

// The system could not give us a timer.
class TTimerError : public pool::TError {
public:
    TTimerError() : pool::TError({pool::TMessageKind::TimerUnavailable, {}}) {}
};

// A bitmap of the asked size could not be made.
class TResourceError : public pool::TError {
public:
    TResourceError() : pool::TError({pool::TMessageKind::ResourcesShort, {}}) {}
};

} // namespace platform
