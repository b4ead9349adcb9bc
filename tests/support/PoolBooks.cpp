#include "PoolBooks.h"

namespace support {

PoolBooks::State PoolBooks::Of(const pool::TEntryPool& pool, int step)
{
    State state{pool.Entries.Count(), step, {}};
    for (long long i = 0; i < pool.Fields.Count(); ++i)
        state.Fields.push_back(pool.Fields.At(i));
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
        if (outcome.Broken.empty())
            outcome.Broken = rule;
    };
    if (outcome.Taken < 0) {
        broken("the pool grew");
        return outcome;
    }
    const bool reveal = before.Step < shownFields_ && before.Step < static_cast<long long>(before.Fields.size());
    if (reveal) {
        outcome.Kind = Press::Reveal;
        if (outcome.Taken != 0)
            broken("a reveal took entries");
        if (after.Step != before.Step + 1)
            broken("a reveal did not step to the next field");
        if (after.Fields != before.Fields)
            broken("a reveal changed the fields");
    } else if (!after.Fields.empty() && outcome.Taken > 0) {
        outcome.Kind = Press::Draw;
        if (after.Step != 1)
            broken("a draw did not show the first field");
        ++drawn_;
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
            if (!after.Fields.empty())
                broken("used up, yet fields are left");
        } else {
            if (after.Step != before.Step)
                broken("an empty press changed the step");
            if (after.Fields != before.Fields)
                broken("an empty press changed the fields");
        }
    }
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
