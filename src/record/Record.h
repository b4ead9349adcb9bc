// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordFormat.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// Reads a record file; a last row cut off is left out. Throws TRecordError.
TRecord ReadRecord(const std::string& path);

// The newest record in `folder` of the sealed draw with this seal, or empty.
// Records that cannot be read are passed over.
std::string RecordOfSeal(const std::string& folder, const std::string& seal);

// How a writer records: every field has a default for the real program.
struct TRecordOptions {
    // Off: nothing is written at all (--no-record).
    bool Enabled = true;
    // Where new records go; RecordsFolder() when unset. Empty: nowhere, as
    // when there is no home folder, which the first row warns of.
    std::optional<std::string> Folder {};
    // Where the one warning of a load goes; standard error when unset.
    std::function<void(const pool::TMessage& message)> Warn {};
    // The clock, in seconds; the system's when unset.
    std::function<std::time_t()> Now {};
};

// Appends one row per entry drawn, and one per void, to the load's record,
// each written and flushed to the disk before it returns. The file is made at
// the first row, so a load with no draw leaves none. A record that cannot be written never
// stops the draw: the first failure of a load is said once through Warn and
// the rest of that load goes unrecorded.
class TRecordWriter {
public:
    explicit TRecordWriter(TRecordOptions options = {});
    ~TRecordWriter();
    TRecordWriter(const TRecordWriter&) = delete;
    TRecordWriter& operator=(const TRecordWriter&) = delete;

    // Where new records go, and so where the newest is looked for.
    const std::string& Folder() const { return folder_; }

    // A new load: the next row starts a new record for it, whose header
    // names the prize list when there is one and notes the generator's state
    // as it is now, before the load's first draw.
    void Start(TRecordSource source, std::optional<std::uint64_t> generator = std::nullopt,
        std::optional<TPrizeListSource> prizes = std::nullopt, std::optional<TRecordSeal> seal = std::nullopt);
    // Makes the record now, with its header alone: a sealed draw is bound to
    // its digits from the moment they are taken. Never throws.
    void WriteHeader() noexcept;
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
    // Writes and flushes the row, making the file first if need be.
    bool WriteRow(const std::string& row);
    void Fail(const std::string& where, int error);
    void Close();

    const bool enabled_;
    const std::string folder_;
    const std::function<void(const pool::TMessage& message)> warn_;
    const std::function<std::time_t()> now_;

    TRecordHeader header_;
    int version_ = CurrentVersion;
    std::string resumed_; // the resume's row, until it is written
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
