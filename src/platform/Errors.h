// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Errors.h"

namespace platform {

// The system could not give us a timer.
class TimerError : public pool::Error {
public:
    TimerError() : pool::Error("タイマーを取得できません") {}
};

// A bitmap of the asked size could not be made.
class ResourceError : public pool::Error {
public:
    ResourceError() : pool::Error("システム リソースが足りません") {}
};

} // namespace platform
