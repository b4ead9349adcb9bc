// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "draw/DrawSession.h"
#include "record/Record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace draw {

// What a check of a record found.
struct TVerdict {
    bool Follows = false;
    // The summary when every row follows, else the first row or file that
    // does not; one line in either language.
    pool::TMessage Message;
    std::uint64_t Draws = 0;
    std::uint64_t Voids = 0;
    // The generator's state after the last row, when every row follows:
    // where a sealed draw goes on from.
    std::optional<std::uint64_t> EndState;
    // For a sealed record: its seal and digits, to print with the verdict
    // so that anyone can hold them against the seal published beforehand.
    std::optional<pool::TMessage> Sealed;
};

// Replays a record: loads the data file and prize list it names, checks their
// fingerprints, draws again from the generator state noted at each stretch by
// the program's own rule, voids where the record voids, and checks each row's
// line, fields and prize. Proves the rows came from the draw; not that the
// clock seed was not chosen. A sealed record is checked first for what the
// seal binds, in this order: the files' SHA-256, that the secret opens the
// seal, that the first state follows from the secret and the digits, and,
// at each resume, that the state goes on from where the replay stands.
// fieldText: as the session that drew had it (the bytes as they are when unset).
TVerdict VerifyRecord(const record::TRecord& record, const TFieldText& fieldText = {});
// The same for a record file; one that cannot be read does not follow.
TVerdict VerifyRecordFile(const std::string& path, const TFieldText& fieldText = {});

} // namespace draw
