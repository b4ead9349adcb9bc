// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/Errors.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {
class TEntryPool;
}

namespace record {

// A record that cannot be read, or a data file that no longer matches it.
// The message is for the presenter, like every pool::Error.
class RecordError : public pool::Error {
public:
    using pool::Error::Error;
};

// The data file a record was made from, as loaded.
struct TRecordSource {
    std::string DataFile; // absolute path
    std::uint64_t Size = 0;
    std::string Fingerprint; // 32 hex digits
};

struct TRecordRow {
    std::uint64_t Order = 0;
    std::string Time;
    std::uint64_t Line = 0; // 1-based line of the data file
    std::vector<std::string> Fields;
};

struct TRecord {
    TRecordSource Source;
    std::string Loaded;
    std::vector<TRecordRow> Rows;
    // Bytes up to the end of the last whole row; anything after is a row cut
    // off while being written.
    std::uint64_t ValidLength = 0;
};

// Reads a record; a last row cut off is left out. Throws RecordError.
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
// RecordError, with the pool emptied, when the file has changed.
void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record);

// Messages for the resume errors met outside this library.
std::string NoRecordMessage();
std::string DataFileMissingMessage(std::string_view dataFile);

// Appends one row per entry drawn to the load's record, each written and
// flushed to the disk before it returns. The file is made at the first row,
// so a load with no draw leaves none. A record that cannot be written never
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

    // A new load: the next row starts a new record for it.
    void Start(TRecordSource source);
    // A resumed draw: rows go on at the end of the record read from path.
    void Continue(const std::string& path, const TRecord& record);
    // No load: rows are dropped until the next Start or Continue.
    void Stop();
    // Records the entry on a line with the fields shown. Never throws.
    void Append(std::uint64_t line, const std::vector<std::string>& fields) noexcept;

    // Whether the next Append would write anything.
    bool Writing() const { return active_ && !failed_; }
    // The current record's file, once made.
    const std::string& Path() const { return path_; }
    std::uint64_t Rows() const { return order_; }

private:
    bool Open(std::string& header);
    void Fail(const std::string& where, int error);
    void Close();

    TRecordSource source_;
    std::time_t loaded_ = 0;
    bool active_ = false; // a load is being recorded
    bool failed_ = false;
    bool continuing_ = false;
    std::string path_;
    int fd_ = -1;
    std::uint64_t order_ = 0;
    std::string row_; // reused, so a row allocates nothing once warm
};

} // namespace record
