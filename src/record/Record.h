// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Errors.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {
class TEntryPool;
class TPrizeList;
}

namespace record {

// A record that cannot be read, or a data file that no longer matches it.
// The message is for the presenter, like every pool::TError.
class TRecordError : public pool::TError {
public:
    using pool::TError::TError;
};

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
    int Version = 2;
    TRecordSource Source;
    std::optional<TPrizeListSource> Prizes;
    std::string Loaded;
    std::vector<TRecordRow> Rows; // in order: Rows[i].Order is i + 1
    std::vector<TRecordVoid> Voids;
    std::vector<TRecordStretch> Stretches; // the load's first
    // Bytes up to the end of the last whole row; anything after is a row cut
    // off while being written.
    std::uint64_t ValidLength = 0;

    // Prizes used up: every draw but those voided.
    std::uint64_t PrizesGiven() const { return Rows.size() - Voids.size(); }
};

// Reads a record; a last row cut off is left out. Throws TRecordError.
TRecord ReadRecord(const std::string& path);
TRecord ParseRecord(std::string_view text, const std::string& path);

// $XDG_STATE_HOME/tessaran/records, or ~/.local/state/tessaran/records when
// that is unset, empty or not absolute. Empty when there is no home either.
std::string RecordsFolder();
std::string RecordsFolder(const char* stateHome, const char* home);
// The record written to last in a folder, or empty when there is none.
std::string NewestRecord(const std::string& folder);

// After a resumed record's data file was loaded into the pool: checks that it
// is the same file and takes out every entry already drawn. Throws
// TRecordError, with the pool emptied, when the file has changed.
void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record);
// After a resumed record's prize list was looked for beside its data file
// (null: none there): throws TRecordError when it is not the list the record
// names, including one that is new or gone.
void CheckPrizeList(const TRecord& record, const pool::TPrizeList* found);

// Messages for the resume errors met outside this library.
std::string NoRecordMessage();
std::string DataFileMissingMessage(std::string_view dataFile);
std::string DataFileChangedMessage(std::string_view dataFile);
std::string PrizeListMissingMessage(std::string_view prizeList);

// Appends one row per entry drawn, and one per void, to the load's record,
// each written and flushed to the disk before it returns. The file is made at
// the first row, so a load with no draw leaves none. A record that cannot be written never
// stops the draw: the first failure of a load is said once through Warn and
// the rest of that load goes unrecorded.
class TRecordWriter {
public:
    TRecordWriter();
    ~TRecordWriter();
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // Off: nothing is written at all.
    bool Enabled = true;
    // Where new records go; RecordsFolder() by default.
    std::string Folder;
    // Where the one warning of a load goes; standard error by default.
    std::function<void(const std::string& message)> Warn;
    // The clock, in seconds; a seam for tests.
    std::function<std::time_t()> Now;

    // A new load: the next row starts a new record for it, whose header
    // names the prize list when there is one and notes the generator's state
    // as it is now, before the load's first draw.
    void Start(TRecordSource source, std::optional<std::uint64_t> generator = std::nullopt,
        std::optional<TPrizeListSource> prizes = std::nullopt);
    // A resumed draw: rows go on at the end of the record read from path, in
    // that record's version. A version 2 record gets a row marking the resume
    // with the generator's state, written with the next row.
    void Continue(const std::string& path, const TRecord& record, std::optional<std::uint64_t> generator = std::nullopt);
    // No load: rows are dropped until the next Start or Continue.
    void Stop();
    // Records the entry on a line with the fields shown and the prize it was
    // drawn for (UTF-8, empty without a prize list). Never throws.
    void Append(std::uint64_t line, const std::vector<std::string>& fields, std::string_view prize = {}) noexcept;
    // Records that the draw of an order number was voided. A number not drawn
    // in this record, or voided already, is ignored. Never throws.
    void AppendVoid(std::uint64_t order) noexcept;

    // Whether the next Append would write anything.
    bool Writing() const { return active_ && !failed_; }
    // The current record's file, once made.
    const std::string& Path() const { return path_; }
    std::uint64_t Rows() const { return order_; }

private:
    bool Open(std::string& header);
    // Writes and flushes row_, making the file first if need be.
    bool WriteRow(const std::string& row);
    void Fail(const std::string& where, int error);
    void Close();

    TRecordSource source_;
    std::optional<TPrizeListSource> prizes_;
    std::optional<std::uint64_t> generator_;
    int version_ = 2;
    std::string resumed_; // the resume's row, until it is written
    std::time_t loaded_ = 0;
    bool active_ = false; // a load is being recorded
    bool failed_ = false;
    bool continuing_ = false;
    std::string path_;
    int fd_ = -1;
    std::uint64_t order_ = 0;
    std::vector<bool> voided_; // by order - 1
    std::string cells_; // the row alone; both reused, so a row allocates nothing once warm
    std::string row_;   // what one write sends: the row, after a header or the resume's row
};

} // namespace record
