// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PoolBooks.h"

namespace support {

// Checks presses of the draw key against a running account. Of takes a snapshot before and after a
// press, Settle tells from the two what kind of press it was and adds what it took to the drawn
// and blank totals, and Balance compares those with the number loaded. Loaded must come first, as
// it sets that number and clears the totals.
PoolBooks::State PoolBooks::Of(const pool::TEntryPool& pool, int step)
{
    State state{pool.Entries().Count(), step, {pool.Fields().Count(), 0xCBF29CE484222325ULL}};
    // FNV-1a over each field and its length, so the split between fields counts.
    const auto mix = [&](unsigned char byte) { state.Fields.Hash = (state.Fields.Hash ^ byte) * 0x100000001B3ULL; };
    for (long long i = 0; i < pool.Fields().Count(); ++i) {
        const std::string& field = pool.Fields().At(i);
        for (const char c : field)
            mix(static_cast<unsigned char>(c));
        // Eight length bytes, lowest first, follow the text: without them the fields "ab", "c" and
        // "a", "bc" would hash alike.
        for (std::size_t n = field.size(), k = 0; k < 8; ++k, n >>= 8)
            mix(static_cast<unsigned char>(n & 0xFF));
    }
    return state;
}

void PoolBooks::Loaded(long long entries)
{
    loaded_ = entries;
    drawn_ = 0;
    blanks_ = 0;
}

PoolBooks::Outcome PoolBooks::Settle(const State& before, const State& after)
{
    Outcome outcome;
    outcome.Taken = before.Count - after.Count;
    const auto broken = [&](const char* rule) {
        // Keeps the first broken rule, so a later check cannot hide it.
        if (outcome.Broken.empty())
            outcome.Broken = rule;
    };
    // A negative count must not reach the totals, so this returns before they change.
    if (outcome.Taken < 0) {
        broken("the pool grew");
        return outcome;
    }
    // With shownFields_ 3 and an entry of 5 fields, steps 1 and 2 reveal and step 3 does not; with
    // 2 fields, step 2 already does not.
    const bool reveal = before.Step < shownFields_ && before.Step < before.Fields.Count;
    if (reveal) {
        outcome.Kind = Press::Reveal;
        if (outcome.Taken != 0)
            broken("a reveal took entries");
        if (after.Step != before.Step + 1)
            broken("a reveal did not step to the next field");
        if (after.Fields != before.Fields)
            broken("a reveal changed the fields");
    } else if (after.Fields.Count > 0 && outcome.Taken > 0) {
        outcome.Kind = Press::Draw;
        if (after.Step != 1)
            broken("a draw did not show the first field");
        ++drawn_;
        // One of the entries taken is the one shown, the rest were blank: 4 taken adds 3 here.
        blanks_ += outcome.Taken - 1;
    } else {
        outcome.Kind = Press::NothingLeft;
        blanks_ += outcome.Taken;
        if (after.Count != 0)
            broken("a press showed nothing while entries were left");
        if (outcome.Taken > 0) {
            // The last blank entries went: the stage is cleared.
            if (after.Step != 0)
                broken("used up, yet the step is not 0");
            if (after.Fields.Count != 0)
                broken("used up, yet fields are left");
        } else {
            if (after.Step != before.Step)
                broken("an empty press changed the step");
            if (after.Fields != before.Fields)
                broken("an empty press changed the fields");
        }
    }
    // The totals already include this press: with 10 loaded, 3 drawn and 2 blank, 5 must be left.
    if (outcome.Broken.empty())
        outcome.Broken = Balance(after.Count);
    return outcome;
}

std::string PoolBooks::Balance(long long left) const
{
    if (drawn_ + blanks_ + left == loaded_)
        return {};
    return "drawn " + std::to_string(drawn_) + " + blank " + std::to_string(blanks_) + " + left " + std::to_string(left)
        + " is not the " + std::to_string(loaded_) + " loaded";
}

} // namespace support
