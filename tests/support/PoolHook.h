// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/EntryPool.h"

#include <utility>

namespace pool {

// Fills a pool straight from a list, for tests that want a pool of a given
// shape without writing a file.
struct TEntryPoolTestHook {
    static void SetEntries(TEntryPool& pool, TEntryList entries)
    {
        pool.drawn_.Fields.Keep();
        pool.entries_ = std::move(entries);
    }
};

} // namespace pool
