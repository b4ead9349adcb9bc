// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace console {

// Where a field of the entry drawn last stands with the audience.
enum class TFieldState {
    Seen,    // on the stage (or fading in)
    Pending, // a later press shows it
    Never,   // the stage never shows it: past the fourth field, or the prize's place
};

struct TFieldRow {
    QString Text;
    TFieldState State = TFieldState::Pending;
};

struct TTierRow {
    QString Prize;
    std::uint32_t Left = 0;
    std::uint32_t Of = 0;
};

struct TWinnerRow {
    QString Text; // "12. 後藤　舞 — ７等 3/10"
    bool Voided = false;
};

// Everything the console shows of the draw, read from the session each time
// something changes: the session answers for the stage too, so the two
// never disagree.
struct TConsoleContents {
    QString Entry;                // the entry drawn last: "42 行目", or why there is none
    std::vector<TFieldRow> Fields; // its every field, in file order
    QString Next;                 // what the next draw key does
    QString Left;                 // entries left in the pool
    std::vector<TTierRow> Tiers;  // a prize draw's tiers, top down
    std::vector<TWinnerRow> Winners; // newest first
    bool CanVoid = false;
};

// blanked: whether the stage is black just now, when the draw key only
// brings it back.
TConsoleContents ReadContents(const draw::TDrawSession& session, bool blanked);

} // namespace console
