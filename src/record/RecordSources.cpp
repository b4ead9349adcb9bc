// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordSources.h"

#include "pool/EntryPool.h"
#include "pool/PrizeList.h"

namespace record {

namespace {

pool::TMessage DataFileChangedMessage(std::string_view dataFile)
{
    return {pool::TMessageKind::DataFileChanged, {std::string(dataFile)}};
}

pool::TMessage PrizeListChangedMessage(std::string_view prizeList)
{
    return {pool::TMessageKind::PrizeListChanged, {std::string(prizeList)}};
}

pool::TMessage PrizeListMissingMessage(std::string_view prizeList)
{
    return {pool::TMessageKind::RecordPrizeListMissing, {std::string(prizeList)}};
}

} // namespace

pool::TMessage NoRecordMessage()
{
    return {pool::TMessageKind::NoRecord, {}};
}

pool::TMessage DataFileMissingMessage(std::string_view dataFile)
{
    return {pool::TMessageKind::RecordDataFileMissing, {std::string(dataFile)}};
}

void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record)
{
    // The first line that RemoveLine refuses ends the loop and counts as a changed file. Voided
    // rows are taken out like the others, since a voided entry stays out.
    bool same = pool.FileSize() == record.Source.Size && pool.Fingerprint().Hex() == record.Source.Fingerprint;
    for (std::size_t i = 0; same && i < record.Rows.size(); ++i)
        same = pool.RemoveLine(record.Rows[i].Line);
    if (!same) {
        // Some lines may be gone already, so the pool is emptied rather than left half reduced for
        // a caller that catches the error.
        pool.Clear();
        throw TRecordError(DataFileChangedMessage(record.Source.DataFile));
    }
}

void CheckPrizeList(const TRecord& record, const pool::TPrizeList* found)
{
    if (record.Prizes && found == nullptr)
        throw TRecordError(PrizeListMissingMessage(record.Prizes->File));
    // Neither the record nor the folder has a list here, so there is nothing to compare.
    if (found == nullptr)
        return;
    // A list that turned up where the record names none is refused too; the record then has no
    // path for the message, so it is worked out from the data file's.
    if (!record.Prizes || found->FileSize() != record.Prizes->Size || found->Fingerprint().Hex() != record.Prizes->Fingerprint)
        throw TRecordError(PrizeListChangedMessage(
            record.Prizes ? record.Prizes->File : pool::TPrizeList::PathBeside(record.Source.DataFile)));
}

} // namespace record
