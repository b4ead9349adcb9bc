// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"

namespace draw {

// The session's pool, writable: tests fill it straight from a list and seed it.
struct TDrawSessionTestHook {
    static pool::TEntryPool& Pool(TDrawSession& session) { return session.pool_; }
};

} // namespace draw
