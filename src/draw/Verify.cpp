// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/Verify.h"

#include "draw/DrawSession.h"
#include "pool/EntryPool.h"
#include "pool/PrizeList.h"

#include <algorithm>
#include <optional>

namespace draw {

namespace {

// A row or file that does not follow: the first one found ends the check.
struct TMismatch {
    std::string Message;
};

// "抽選 5 番は記録どおりではありません: " and why.
std::string DrawMismatch(std::uint64_t order, const std::string& why)
{
    return "抽選 " + std::to_string(order) + " 番は記録どおりではありません: " + why;
}

std::string VoidMismatch(std::uint64_t order, const std::string& why)
{
    return "取り消し void " + std::to_string(order) + " は記録どおりではありません: " + why;
}

class TReplay {
public:
    TReplay(const record::TRecord& record, const TFieldText& fieldText) : record_(record), fieldText_(fieldText) {}

    void Run()
    {
        LoadPrizes();
        std::size_t voids = 0;
        for (std::size_t s = 0; s < record_.Stretches.size(); ++s) {
            const record::TRecordStretch& stretch = record_.Stretches[s];
            const std::uint64_t end = s + 1 < record_.Stretches.size() ? record_.Stretches[s + 1].AfterRows
                                                                       : record_.Rows.size();
            if (!stretch.Generator)
                throw TMismatch{"記録の " + stretch.Time + " からの抽選には乱数の状態がなく、確かめられません"};
            // As a resume does: the file afresh, every entry drawn before taken out.
            StartStretch(stretch.AfterRows);
            pool_.SetGeneratorState(*stretch.Generator);
            for (std::uint64_t order = stretch.AfterRows + 1; order <= end; ++order) {
                CheckRow(record_.Rows[order - 1]);
                // A void can only follow the draw it takes back, before the next draw.
                for (; voids < record_.Voids.size() && record_.Voids[voids].AfterRows == order; ++voids) {
                    if (record_.Voids[voids].Order != order || !prizes_.GiveBackIfAny())
                        throw TMismatch{VoidMismatch(record_.Voids[voids].Order,
                            "そこで取り消せるのは直前の抽選 " + std::to_string(order) + " 番だけです")};
                }
            }
        }
        if (voids < record_.Voids.size())
            throw TMismatch{VoidMismatch(record_.Voids[voids].Order, "そこで取り消せる抽選がありません")};
    }

private:
    // Counts only, so a record without a prize list walks it too.
    struct TPrizes {
        std::optional<pool::TPrizeSequence> Sequence;
        bool GiveBackIfAny() { return !Sequence || Sequence->GiveBack(); }
    };

    void LoadPrizes()
    {
        if (!record_.Prizes)
            return;
        const std::string& file = record_.Prizes->File;
        try {
            list_ = pool::TPrizeList::Load(file);
            record::CheckPrizeList(record_, &*list_);
        } catch (const pool::TError& error) {
            throw TMismatch{error.what()};
        }
        prizes_.Sequence.emplace(*list_);
    }

    void StartStretch(std::uint64_t drawnBefore)
    {
        const std::string& file = record_.Source.DataFile;
        try {
            pool_.Load(file);
        } catch (const pool::TError&) {
            throw TMismatch{record::DataFileMissingMessage(file)};
        }
        if (pool_.FileSize() != record_.Source.Size || pool_.Fingerprint().Hex() != record_.Source.Fingerprint)
            throw TMismatch{record::DataFileChangedMessage(file)};
        for (std::uint64_t i = 0; i < drawnBefore; ++i)
            if (!pool_.RemoveLine(record_.Rows[i].Line))
                throw TMismatch{DrawMismatch(i + 1, std::to_string(record_.Rows[i].Line)
                    + " 行目は前に引かれているか、データファイルにありません")};
    }

    std::string Text(std::string_view bytes, pool::TCodePage codePage) const
    {
        return fieldText_ ? fieldText_(bytes, codePage) : std::string(bytes);
    }

    void CheckRow(const record::TRecordRow& row)
    {
        if (prizes_.Sequence && prizes_.Sequence->Exhausted())
            throw TMismatch{DrawMismatch(row.Order, "賞品はその前にすべて出ています")};
        if (!DrawShowable(pool_))
            throw TMismatch{DrawMismatch(row.Order, "引ける項目が残っていません")};
        const pool::TDrawnEntry& drawn = pool_.Drawn();
        if (drawn.Line != row.Line)
            throw TMismatch{DrawMismatch(row.Order, "抽選では " + std::to_string(drawn.Line) + " 行目、記録では "
                + std::to_string(row.Line) + " 行目です")};
        std::string prize;
        if (prizes_.Sequence) {
            const std::optional<pool::TPrizeSlot> slot = prizes_.Sequence->Take();
            prize = Text(list_->Tiers()[slot->Tier].Text, list_->Encoding());
        }
        const long long count = std::min<long long>(drawn.Fields.Count(), list_ ? ShownFields - 1 : ShownFields);
        bool same = row.Fields.size() == static_cast<std::size_t>(count);
        for (long long i = 0; same && i < count; ++i)
            same = row.Fields[static_cast<std::size_t>(i)] == Text(drawn.Fields.At(i), drawn.Encoding);
        if (!same)
            throw TMismatch{DrawMismatch(row.Order, "項目が " + std::to_string(row.Line) + " 行目のものと違います")};
        if (row.Prize != prize)
            throw TMismatch{DrawMismatch(row.Order, "抽選では「" + prize + "」、記録では「" + row.Prize + "」です")};
    }

    const record::TRecord& record_;
    const TFieldText& fieldText_;
    pool::TEntryPool pool_;
    std::optional<pool::TPrizeList> list_;
    TPrizes prizes_;
};

} // namespace

TVerdict VerifyRecord(const record::TRecord& record, const TFieldText& fieldText)
{
    TVerdict verdict;
    verdict.Draws = record.Rows.size();
    verdict.Voids = record.Voids.size();
    try {
        TReplay(record, fieldText).Run();
    } catch (const TMismatch& mismatch) {
        verdict.Message = mismatch.Message;
        return verdict;
    }
    verdict.Follows = true;
    verdict.Message = std::to_string(verdict.Draws) + (verdict.Draws == 1 ? " draw, " : " draws, ")
        + std::to_string(verdict.Voids) + (verdict.Voids == 1 ? " void" : " voids") + ": all follow from the record";
    return verdict;
}

TVerdict VerifyRecordFile(const std::string& path, const TFieldText& fieldText)
{
    try {
        return VerifyRecord(record::ReadRecord(path), fieldText);
    } catch (const pool::TError& error) {
        TVerdict verdict;
        verdict.Message = error.what();
        return verdict;
    }
}

} // namespace draw
