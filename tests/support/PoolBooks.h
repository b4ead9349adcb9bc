// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/EntryPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Keeps the pool's books across presses of the draw key. A press either
// reveals the next field of the entry shown (and takes nothing), draws an
// entry with fields (taking it and any blank entries passed on the way), or
// finds nothing left to show (taking whatever blank entries were left).
// Every entry loaded must at all times be either in the pool or taken once.
class PoolBooks {
public:
    // The fields shown, told apart by a hash: an entry may have millions of
    // them, too many to copy at every press.
    struct FieldsPrint {
        long long Count = 0;
        std::uint64_t Hash = 0;
        bool operator==(const FieldsPrint&) const = default;
    };
    // What a press may change.
    struct State {
        long long Count = 0;
        int Step = 0;
        FieldsPrint Fields;
    };
    static State Of(const pool::TEntryPool& pool, int step);

    enum class Press { Reveal, Draw, NothingLeft };
    struct Outcome {
        Press Kind = Press::NothingLeft;
        long long Taken = 0;
        std::string Broken; // the first rule the press broke; empty when none
    };

    // shownFields: how many fields of an entry a press reveals at most.
    explicit PoolBooks(int shownFields) : shownFields_(shownFields) {}

    // A load put this many entries in the pool; the books start again.
    void Loaded(long long entries);
    // Settles one press from the states before and after it.
    Outcome Settle(const State& before, const State& after);

    long long LoadedEntries() const { return loaded_; }
    long long Drawn() const { return drawn_; }         // entries with fields shown
    long long BlanksTaken() const { return blanks_; }  // blank entries taken on the way
    // Empty when drawn, blank and left entries make the number loaded.
    std::string Balance(long long left) const;

private:
    int shownFields_;
    long long loaded_ = 0;
    long long drawn_ = 0;
    long long blanks_ = 0;
};

} // namespace support
