// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "record/RecordSources.h"

#include "pool/EntryPool.h"
#include "pool/PrizeList.h"

namespace record {

namespace {

// Concatenated, never formatted: a path may contain '%'.
std::string DataFileChangedMessage(std::string_view dataFile)
{
    return "データファイル " + std::string(dataFile) + " は記録の後で変更されています";
}

std::string PrizeListChangedMessage(std::string_view prizeList)
{
    return "賞品リスト " + std::string(prizeList) + " は記録の後で変更されています";
}

std::string PrizeListMissingMessage(std::string_view prizeList)
{
    return "記録にある賞品リスト " + std::string(prizeList) + " は開けません";
}

} // namespace

std::string NoRecordMessage()
{
    return "再開できる抽選の記録がありません";
}

std::string DataFileMissingMessage(std::string_view dataFile)
{
    return "記録にあるデータファイル " + std::string(dataFile) + " は開けません";
}

void TakeOutDrawn(pool::TEntryPool& pool, const TRecord& record)
{
    bool same = pool.FileSize() == record.Source.Size && pool.Fingerprint().Hex() == record.Source.Fingerprint;
    for (std::size_t i = 0; same && i < record.Rows.size(); ++i)
        same = pool.RemoveLine(record.Rows[i].Line);
    if (!same) {
        pool.Clear();
        throw TRecordError(DataFileChangedMessage(record.Source.DataFile));
    }
}

void CheckPrizeList(const TRecord& record, const pool::TPrizeList* found)
{
    if (record.Prizes && found == nullptr)
        throw TRecordError(PrizeListMissingMessage(record.Prizes->File));
    if (found == nullptr)
        return;
    if (!record.Prizes || found->FileSize() != record.Prizes->Size || found->Fingerprint().Hex() != record.Prizes->Fingerprint)
        throw TRecordError(PrizeListChangedMessage(
            record.Prizes ? record.Prizes->File : pool::TPrizeList::PathBeside(record.Source.DataFile)));
}

} // namespace record
