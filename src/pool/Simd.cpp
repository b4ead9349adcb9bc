// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Simd.h"

#include <algorithm>

namespace pool {

namespace {

// Answers which vector width the scans may use: the processor's, detected once, capped by a limit
// that can change at any time.
TSimd Detect()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx512bw"))
        return TSimd::Avx512;
    if (__builtin_cpu_supports("avx2"))
        return TSimd::Avx2;
#endif
    return TSimd::None;
}

TSimd g_limit = TSimd::Avx512;

} // namespace

TSimd BestSimd()
{
    static const TSimd detected = Detect();
    // Relies on the enumerators rising in width: Avx512 detected under a limit of Avx2 gives Avx2.
    return std::min(detected, g_limit);
}

void LimitSimd(TSimd most)
{
    g_limit = most;
}

} // namespace pool
