// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/Verify.h"

#include "draw/DrawSession.h"

namespace draw {

namespace {

// A row or file that does not follow: the first one found ends the check.
struct TMismatch {
    pool::TMessage Message;
};

// Draw or void `order` does not follow, for the reason `kind` gives.
TMismatch Mismatch(pool::TMessageKind kind, std::uint64_t order, std::vector<std::string> more = {})
{
    more.insert(more.begin(), std::to_string(order));
    return {{kind, std::move(more)}};
}

// The record up to a stretch: its first `rows` draws and the voids among
// them, as a resume at that point read it.
record::TRecord Before(const record::TRecord& record, std::uint64_t rows)
{
    record::TRecord before;
    before.Version = record.Version;
    before.Source = record.Source;
    before.Prizes = record.Prizes;
    before.Rows.assign(record.Rows.begin(), record.Rows.begin() + static_cast<long>(rows));
    for (record::TRecordRow& row : before.Rows)
        row.Voided = false;
    for (const record::TRecordVoid& voided : record.Voids) {
        if (voided.AfterRows > rows)
            break;
        before.Voids.push_back(voided);
        before.Rows[voided.Order - 1].Voided = true;
    }
    return before;
}

// Draws the record again through a session of its own, stretch by stretch,
// each taken up as a resume takes it up: the same files, checks and rules
// as the draw itself, and no record written.
class TReplay {
public:
    TReplay(const record::TRecord& record, const TFieldText& fieldText)
        : record_(record), session_({.Record = {.Enabled = false}, .FieldText = fieldText})
    {
    }

    void Run()
    {
        std::size_t voids = 0;
        for (std::size_t s = 0; s < record_.Stretches.size(); ++s) {
            const record::TRecordStretch& stretch = record_.Stretches[s];
            const std::uint64_t end = s + 1 < record_.Stretches.size() ? record_.Stretches[s + 1].AfterRows
                                                                       : record_.Rows.size();
            if (!stretch.Generator)
                throw TMismatch{{pool::TMessageKind::VerifyNoGenerator, {stretch.Time}}};
            try {
                session_.TakeUp(Before(record_, stretch.AfterRows));
            } catch (const pool::TError& error) {
                throw TMismatch{error.Message()};
            }
            session_.SetGeneratorState(*stretch.Generator);
            for (std::uint64_t order = stretch.AfterRows + 1; order <= end;) {
                // A press draws one entry, or a tier's batch with all its rows.
                const std::uint64_t drawn = Press(order, end);
                order += drawn;
                // A void can only follow the press that drew what it takes
                // back, before the next press: the entry drawn last, or a
                // card of the batch on the stage.
                for (; voids < record_.Voids.size() && record_.Voids[voids].AfterRows == order - 1; ++voids) {
                    const std::uint64_t voided = record_.Voids[voids].Order;
                    if (const std::optional<std::size_t> card = CardOf(voided)) {
                        session_.VoidCard(*card);
                        continue;
                    }
                    if (voided != order - 1 || !session_.CanVoid())
                        throw Mismatch(pool::TMessageKind::VerifyVoidNotLast, voided, {std::to_string(order - 1)});
                    session_.Void();
                }
            }
        }
        if (voids < record_.Voids.size())
            throw Mismatch(pool::TMessageKind::VerifyNothingToVoid, record_.Voids[voids].Order);
    }

private:
    // Draws what the press at `order` draws and checks it against the rows
    // from there. A batch cut short by the end of a stretch was being
    // written when the program stopped: its rows are the first of the
    // press. Returns the rows checked.
    std::uint64_t Press(std::uint64_t order, std::uint64_t end)
    {
        const TNextPress next = session_.NextDraw();
        if (next.Kind == TPressKind::AllPrizesGiven)
            throw Mismatch(pool::TMessageKind::VerifyPrizesGone, order);
        const std::size_t before = session_.Winners().size();
        if (!session_.DrawPress())
            throw Mismatch(pool::TMessageKind::VerifyNothingLeft, order);
        const std::size_t drawn = session_.Winners().size() - before;
        std::uint64_t checked = 0;
        for (; checked < drawn && order + checked <= end; ++checked)
            CheckRow(record_.Rows[order + checked - 1], session_.Winners()[before + checked]);
        return checked;
    }

    // The card of the batch on the stage that holds draw `order`, standing.
    std::optional<std::size_t> CardOf(std::uint64_t order) const
    {
        const TBatch* batch = session_.Batch();
        if (batch == nullptr)
            return std::nullopt;
        for (std::size_t card = 0; card < batch->Cards.size(); ++card)
            if (static_cast<std::uint64_t>(session_.Winners()[batch->Cards[card].Winner].Order) == order
                && session_.CanVoidCard(card))
                return card;
        return std::nullopt;
    }

    void CheckRow(const record::TRecordRow& row, const TWinner& winner)
    {
        if (static_cast<std::uint64_t>(winner.Line) != row.Line)
            throw Mismatch(pool::TMessageKind::VerifyLineDiffers, row.Order,
                {std::to_string(winner.Line), std::to_string(row.Line)});
        if (winner.Shown != row.Fields)
            throw Mismatch(pool::TMessageKind::VerifyFieldsDiffer, row.Order, {std::to_string(row.Line)});
        if (winner.Prize != row.Prize)
            throw Mismatch(pool::TMessageKind::VerifyPrizeDiffers, row.Order, {winner.Prize, row.Prize});
    }

    const record::TRecord& record_;
    TDrawSession session_;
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
    verdict.Message = {pool::TMessageKind::VerifyFollows, {std::to_string(verdict.Draws), std::to_string(verdict.Voids)}};
    return verdict;
}

TVerdict VerifyRecordFile(const std::string& path, const TFieldText& fieldText)
{
    try {
        return VerifyRecord(record::ReadRecord(path), fieldText);
    } catch (const pool::TError& error) {
        TVerdict verdict;
        verdict.Message = error.Message();
        return verdict;
    }
}

} // namespace draw
