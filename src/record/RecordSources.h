// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "record/RecordFormat.h"

#include <string>
#include <string_view>

namespace pool {
class TEntryPool;
class TPrizeList;
}

// Whether the files a record names are still the ones it was made from: the
// one check that taking a draw up again (--resume) and replaying it
// (--verify) both go through, with the same messages.
namespace record {

// After a record's data file was loaded into the pool: checks that it is the
// same file (size and fingerprint) and takes out every entry already drawn.
// Throws TRecordError, with the pool emptied, when the file has changed.
void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record);
// After a record's prize list was looked for beside its data file (null: none
// there): throws TRecordError when it is not the list the record names
// (size and fingerprint), including one that is new or gone.
void CheckPrizeList(const TRecord& record, const pool::TPrizeList* found);

// Messages for what is found wrong before the check can start.
pool::TMessage NoRecordMessage();
pool::TMessage DataFileMissingMessage(std::string_view dataFile);

} // namespace record
