// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Errors.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The draw record's format, read and written here only: a UTF-8 CSV file of
// quoted cells, a header naming the data file (and prize list) the draw was
// made from, then one row per draw, per void and per resume.
namespace record {

// A record that cannot be read, or a data file that no longer matches it.
// The message is for the presenter, like every pool::TError.
class TRecordError : public pool::TError {
public:
    using pool::TError::TError;
};

// The version new records are written in. Version 1, before prize lists,
// voids and the generator's state, is still read and continued as it is.
inline constexpr int CurrentVersion = 2;

// The data file a record was made from, as loaded.
struct TRecordSource {
    std::string DataFile; // absolute path
    std::uint64_t Size = 0;
    std::string Fingerprint; // 32 hex digits
};

// The prize list a draw gave its prizes from, as loaded.
struct TPrizeListSource {
    std::string File; // absolute path
    std::uint64_t Size = 0;
    std::string Fingerprint; // 32 hex digits
};

// What a sealed draw was bound by and seeded from, all in hex but the
// audience's digits: anyone can recompute the seal and the state from it.
struct TRecordSeal {
    std::string Seal;   // 64 hex digits
    std::string Sealed; // time of sealing
    std::string DataSha256;
    std::optional<std::string> PrizesSha256; // with a prize list only
    std::string Secret; // 64 hex digits
    std::string Digits; // the audience's, 1 to 40
};

// One entry drawn.
struct TRecordRow {
    std::uint64_t Order = 0;
    std::string Time;
    std::uint64_t Line = 0; // 1-based line of the data file
    std::vector<std::string> Fields;
    std::string Prize; // UTF-8; empty without a prize list
    bool Voided = false;
};

// A draw taken back: its entry stays out, its prize was not given.
struct TRecordVoid {
    std::uint64_t Order = 0; // of the draw voided
    std::string Time;
    std::uint64_t AfterRows = 0; // draws recorded before the void
};

// Where a stretch of drawing starts: the load, then each resume.
struct TRecordStretch {
    std::string Time;
    // The generator's state when the stretch started; version 1 records, and
    // stretches whose writer was not told it, have none.
    std::optional<std::uint64_t> Generator;
    std::uint64_t AfterRows = 0; // draws recorded before the stretch
};

struct TRecord {
    int Version = CurrentVersion;
    TRecordSource Source;
    std::optional<TPrizeListSource> Prizes;
    std::optional<TRecordSeal> Seal; // a sealed draw's
    std::vector<TRecordRow> Rows; // in order: Rows[i].Order is i + 1
    std::vector<TRecordVoid> Voids;
    std::vector<TRecordStretch> Stretches; // the load's first
    // Bytes up to the end of the last whole row; anything after is a row cut
    // off while being written.
    std::uint64_t ValidLength = 0;

    // Prizes used up: every draw but those voided.
    std::uint64_t PrizesGiven() const { return Rows.size() - Voids.size(); }
};

// Reads a record's text; a last row cut off is left out. Throws TRecordError
// naming `path`.
TRecord ParseRecord(std::string_view text, const std::string& path);

// What a new record holds before its first row.
struct TRecordHeader {
    TRecordSource Source;
    std::optional<TPrizeListSource> Prizes;
    std::optional<TRecordSeal> Seal;
    std::time_t Loaded = 0;
    // The generator's state as the load left it, before its first draw.
    std::optional<std::uint64_t> Generator;
};

// Each appends one whole row, or for the header its rows, line feeds and all.
// A new record's header, in the current version, byte order mark first.
void AppendHeader(std::string& out, const TRecordHeader& header);
// A draw: its order number, time, line, the prize it was for (a cell of
// version 2 only) and the fields shown.
void AppendDrawRow(std::string& out, int version, std::uint64_t order, std::time_t time, std::uint64_t line,
    std::string_view prize, const std::vector<std::string>& fields);
// A void of the draw numbered `order`.
void AppendVoidRow(std::string& out, std::uint64_t order, std::time_t time);
// Where a resumed stretch starts; version 1 has no such row, so nothing.
void AppendResumedRow(std::string& out, int version, std::time_t time, std::optional<std::uint64_t> generator);

// One row of a record file: its cells, and where the row ends (just past its
// line feed).
struct TCsvRow {
    std::vector<std::string> Cells;
    std::size_t End = 0;
};
// Splits text into CSV rows. Cells may be quoted, with doubled quotes and line
// breaks inside; rows end at a line feed outside quotes (a CR before it is
// dropped). A last row without its line feed is not returned: it was cut off
// while being written. Returns false at a byte that breaks the CSV rules or
// a 0x00, with the rows before it.
bool SplitCsvRows(std::string_view text, std::vector<TCsvRow>& rows);

// Appends a cell in double quotes, each quote inside doubled.
void AppendQuoted(std::string& out, std::string_view cell);
// Local time with its offset from UTC: 2026-12-14T19:05:33+09:00.
std::string LocalIsoTime(std::time_t time);
// A generator state as 16 lower-case hex digits.
std::string StateHex(std::uint64_t state);
// Whether text is exactly `digits` lower-case hex digits, as the record
// writes fingerprints, hashes and states.
bool IsLowerHex(std::string_view text, std::size_t digits);
// A whole cell read as a decimal number; false for anything else.
bool ParseNumber(std::string_view text, std::uint64_t& value);

} // namespace record
