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
struct Mismatch {
    std::string Message;
};

std::string DrawName(std::uint64_t order)
{
    return "draw " + std::to_string(order);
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
                throw Mismatch{"the stretch started " + stretch.Time
                    + " notes no generator state, so its draws cannot be replayed"};
            // As a resume does: the file afresh, every entry drawn before taken out.
            StartStretch(stretch.AfterRows);
            pool_.SetGeneratorState(*stretch.Generator);
            for (std::uint64_t order = stretch.AfterRows + 1; order <= end; ++order) {
                CheckRow(record_.Rows[order - 1]);
                // A void can only follow the draw it takes back, before the next draw.
                for (; voids < record_.Voids.size() && record_.Voids[voids].AfterRows == order; ++voids) {
                    if (record_.Voids[voids].Order != order || !prizes_.GiveBackIfAny())
                        throw Mismatch{"void " + std::to_string(record_.Voids[voids].Order) + " does not follow: only "
                            + DrawName(order) + ", the one drawn last, could be voided there"};
                }
            }
        }
        if (voids < record_.Voids.size())
            throw Mismatch{"void " + std::to_string(record_.Voids[voids].Order)
                + " does not follow: nothing drawn in its stretch could be voided there"};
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
        } catch (const pool::Error&) {
            throw Mismatch{"the prize list " + file + " cannot be read"};
        }
        if (list_->FileSize() != record_.Prizes->Size || list_->Fingerprint().Hex() != record_.Prizes->Fingerprint)
            throw Mismatch{"the prize list " + file + " has changed since the draw"};
        prizes_.Sequence.emplace(*list_);
    }

    void StartStretch(std::uint64_t drawnBefore)
    {
        const std::string& file = record_.Source.DataFile;
        try {
            pool_.Load(file);
        } catch (const pool::Error&) {
            throw Mismatch{"the data file " + file + " cannot be read"};
        }
        if (pool_.FileSize() != record_.Source.Size || pool_.Fingerprint().Hex() != record_.Source.Fingerprint)
            throw Mismatch{"the data file " + file + " has changed since the draw"};
        for (std::uint64_t i = 0; i < drawnBefore; ++i)
            if (!pool_.RemoveLine(record_.Rows[i].Line))
                throw Mismatch{DrawName(i + 1) + " does not follow: line " + std::to_string(record_.Rows[i].Line)
                    + " was drawn before or is not in the data file"};
    }

    std::string Text(std::string_view bytes, pool::CodePage codePage) const
    {
        return fieldText_ ? fieldText_(bytes, codePage) : std::string(bytes);
    }

    void CheckRow(const record::TRecordRow& row)
    {
        const std::string name = DrawName(row.Order);
        if (prizes_.Sequence && prizes_.Sequence->Exhausted())
            throw Mismatch{name + " does not follow: every prize was given before it"};
        if (!DrawShowable(pool_))
            throw Mismatch{name + " does not follow: no entry was left to draw"};
        const pool::TDrawnEntry& drawn = pool_.Drawn();
        if (drawn.Line != row.Line)
            throw Mismatch{name + " does not follow: the draw gives line " + std::to_string(drawn.Line)
                + ", the record says line " + std::to_string(row.Line)};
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
            throw Mismatch{name + " does not follow: its fields are not those of line " + std::to_string(row.Line)};
        if (row.Prize != prize)
            throw Mismatch{name + " does not follow: it was drawn for \"" + prize + "\", the record says \"" + row.Prize
                + "\""};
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
    } catch (const Mismatch& mismatch) {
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
    } catch (const pool::Error& error) {
        TVerdict verdict;
        verdict.Message = error.what();
        return verdict;
    }
}

} // namespace draw
