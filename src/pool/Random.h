// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <random>

namespace pool {

// The draw's 64-bit linear congruential generator. Seeded once per run with
// the calendar time in whole seconds, so a seed replays a whole draw.
class TRandom {
public:
    void Seed(std::uint32_t seed);
    // A value from 0 to 2^31 - 1: the new state's high word without its top bit.
    std::uint32_t Next();

private:
    std::linear_congruential_engine<std::uint64_t, 0x0000015A00004E35ULL, 1, 0> engine_{1};
};

} // namespace pool
