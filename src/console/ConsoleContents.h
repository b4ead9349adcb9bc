// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Rows read from the session when asked: a press that draws fifty reads
// the few rows the console has in view, not fifty of each.
template <typename Row>
class TRowsOf {
public:
    using TRead = std::function<Row(std::size_t row)>;
    TRowsOf() = default;
    TRowsOf(std::size_t count, TRead read) : count_(count), read_(std::move(read)) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Row operator[](std::size_t row) const { return read_(row); }
    Row front() const { return read_(0); }

private:
    std::size_t count_ = 0;
    TRead read_;
};

// The entry drawn last lists this many of its own fields at most; a line of
// names pasted into one row would otherwise fill the console, and cost every
// press a row per name.
constexpr int ListedFields = 10;
// A field longer than this many characters is cut short, with an ellipsis.
constexpr int ListedFieldChars = 100;

// Which winner rows changed since the contents were read last.
struct TWinnersChange {
    bool Reset = false;       // all of them: a load or resume replaced the list
    std::size_t Added = 0;    // new ones at the front
    std::size_t Changed = 0;  // rows after those, from the front, whose text or mark changed
};

// Everything the console shows of the draw, read from the session each time
// something changes: the session answers for the stage too, so the two
// never disagree.
struct TConsoleContents {
    QString Entry;                 // the entry drawn last: "42 行目", or why there is none
    std::vector<TFieldRow> Fields; // its first fields, in file order, the prize's row among them
    TRowsOf<TFieldRow> Cards;      // or a batch's winners, in card order
    QString MoreFields;            // how many fields of it are not listed; empty when none
    QString Next;                  // what the next draw key does
    QString Sealed;                // a sealed draw's seal and digits; empty when unsealed
    QString Left;                  // entries left in the pool
    std::vector<TTierRow> Tiers;   // a prize draw's tiers, top down
    TRowsOf<TWinnerRow> Winners;   // newest first
    bool CanVoid = false;
    QString VoidTarget; // the winner a void takes back, as the winners list has it

    // What the winners were when read last: whose (the session's load
    // count) and which of them were voided, oldest first.
    std::uint64_t WinnersOfLoad = 0;
    std::vector<bool> WinnersVoided;
};

TConsoleContents ReadContents(const draw::TDrawSession& session);
// Reads the contents again, and says which winners changed since: only
// the rows added or changed are looked at, so a press costs the same after
// ten thousand winners as after the first.
TWinnersChange UpdateContents(TConsoleContents& contents, const draw::TDrawSession& session);

} // namespace console
