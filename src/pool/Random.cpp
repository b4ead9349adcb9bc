// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Random.h"

namespace pool {

void TRandom::Seed(std::uint32_t seed)
{
    // The low word takes one step of the 32-bit generator; the high word starts at 0.
    const std::uint32_t low = seed * 22695477u + 1u;
    engine_.seed(low);
}

std::uint32_t TRandom::Next()
{
    return static_cast<std::uint32_t>(engine_() >> 32) & 0x7FFFFFFFu;
}

} // namespace pool
