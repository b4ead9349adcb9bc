// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace pool {

// The draw's 64-bit linear congruential generator. Seeded once per run with
// the calendar time in whole seconds, so a seed replays a whole draw. Its
// whole state is one 64-bit word, which a record notes so that anyone can
// replay a draw from any point.
class TRandom {
public:
    void Seed(std::uint32_t seed);
    // A value from 0 to 2^31 - 1: the new state's high word without its top bit.
    std::uint32_t Next();

    std::uint64_t State() const { return state_; }
    void SetState(std::uint64_t state) { state_ = state; }

private:
    std::uint64_t state_ = 1;
};

} // namespace pool
