// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace record {

// First cell of a record's first row, and the format's version after it.
inline constexpr std::string_view Magic = "Tessaran draw record";
inline constexpr std::string_view Version = "2";
// Records before prize lists, voids and the generator's state: still read and
// continued as they are.
inline constexpr std::string_view Version1 = "1";
// Opens every new record, so a spreadsheet takes it as UTF-8.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// First cell of a void's row, before the order number voided.
inline constexpr std::string_view VoidPrefix = "void ";
// First cell of the row where a resumed stretch of drawing starts.
inline constexpr std::string_view Resumed = "resumed";
// Ending of every record's file name.
inline constexpr std::string_view FileSuffix = ".record.csv";

// Appends a cell in double quotes, each quote inside doubled.
void AppendQuoted(std::string& out, std::string_view cell);

// Local time with its offset from UTC: 2026-12-14T19:05:33+09:00.
std::string LocalIsoTime(std::time_t time);
// Local time for a file name: 2026-12-14_19-05-33.
std::string FileStamp(std::time_t time);
// A generator state as 16 lower-case hex digits.
std::string StateHex(std::uint64_t state);
bool ParseStateHex(std::string_view text, std::uint64_t& state);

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

} // namespace record
