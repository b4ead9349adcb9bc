// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace sound {

// What the presenter's press calls for.
enum class TCue {
    Draw,  // an entry drawn, its first field shown
    Field, // a further field
    Last,  // the entry's last field: the prize in a prize draw
    Roll,  // the drum roll, looped until stopped
};

constexpr std::array<TCue, 4> AllCues = {TCue::Draw, TCue::Field, TCue::Last, TCue::Roll};

// The cue's file name without its extension, in sounds/ and among the built-in sounds.
constexpr std::string_view CueName(TCue cue)
{
    switch (cue) {
    case TCue::Draw:
        return "draw";
    case TCue::Field:
        return "field";
    case TCue::Last:
        return "last";
    case TCue::Roll:
        return "roll";
    }
    return {};
}

// The cue for the press that showed an entry's `press`th place (0: the
// draw), `last` when the entry has nothing more to show after it. An entry
// of one field is whole with its first press, so that press gets the fanfare.
constexpr TCue CueForField(int press, bool last)
{
    if (last)
        return TCue::Last;
    return press == 0 ? TCue::Draw : TCue::Field;
}

} // namespace sound
