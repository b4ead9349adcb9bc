// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Random.h"

namespace pool {

void TRandom::Seed(std::uint32_t seed)
{
    // The low word takes one step of the 32-bit generator; the high word starts at 0.
    state_ = seed * 22695477u + 1u;
}

std::uint32_t TRandom::Next()
{
    // Modulo 2^64 by unsigned overflow.
    state_ = state_ * 0x0000015A00004E35ULL + 1u;
    return static_cast<std::uint32_t>(state_ >> 32) & 0x7FFFFFFFu;
}

} // namespace pool
