// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace pool {

// The widest vector instructions the loader's scans use, as the processor
// allows them; the scans pick theirs once per call.
enum class TSimd { None, Avx2, Avx512 };
TSimd BestSimd();

// Keeps the scans to no more than `most` from now on, so that tests reach
// every path a processor may take.
void LimitSimd(TSimd most);

} // namespace pool
