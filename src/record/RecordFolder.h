// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ctime>
#include <string>

// Where records live: one folder, private to the user, a file per load that
// drew, named after the time of the load and the data file.
namespace record {

// $XDG_STATE_HOME/tessaran/records, or ~/.local/state/tessaran/records when
// that is unset, empty or not absolute. Empty when there is no home either.
std::string RecordsFolder();
std::string RecordsFolder(const char* stateHome, const char* home);
// The seals' notes and secrets, beside the records and as private:
// $XDG_STATE_HOME/tessaran/seals and so on, as RecordsFolder.
std::string SealsFolder();
std::string SealsFolder(const char* stateHome, const char* home);
// The record written to last in a folder, or empty when there is none.
std::string NewestRecord(const std::string& folder);

// The path of a new record in `folder` for a load at `loaded` of
// `dataFile`: 2026-12-14_19-05-33_data.csv.record.csv. Attempt 2 and later
// put a number after the time, for a second load in the same second.
std::string RecordPath(const std::string& folder, std::time_t loaded, int attempt, const std::string& dataFile);
// Makes the folder and any missing parents, each private to the user. False,
// with errno set, when that fails or something else is in its place.
bool MakePrivateFolders(const std::string& folder);

} // namespace record
