// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/Verify.h"

#include "draw/DrawSession.h"
#include "draw/Seal.h"
#include "pool/PrizeList.h"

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

    // What the seal binds, before any row: the files, the seal, the first state.
    void CheckSeal()
    {
        const record::TRecordSeal& seal = *record_.Seal;
        const auto sameFile = [](const std::string& path, const std::string& sha) {
            try {
                return FileSha256Hex(path) == sha;
            } catch (const pool::TError&) {
                return false;
            }
        };
        if (!sameFile(record_.Source.DataFile, seal.DataSha256))
            throw TMismatch{{pool::TMessageKind::VerifySealedFileDiffers, {record_.Source.DataFile}}};
        const std::string prizeList = pool::TPrizeList::PathBeside(record_.Source.DataFile);
        if (record_.Prizes.has_value() != seal.PrizesSha256.has_value()
            || (seal.PrizesSha256 && !sameFile(prizeList, *seal.PrizesSha256)))
            throw TMismatch{{pool::TMessageKind::VerifySealedFileDiffers, {prizeList}}};
        const TSealInputs inputs{seal.DataSha256, seal.PrizesSha256, seal.Secret};
        if (SealHex(inputs) != seal.Seal)
            throw TMismatch{{pool::TMessageKind::VerifySealDoesNotOpen, {}}};
        if (record_.Stretches.empty() || record_.Stretches.front().Generator != SealedState(inputs, seal.Digits))
            throw TMismatch{{pool::TMessageKind::VerifyStateNotFromDigits, {seal.Digits}}};
    }

    std::uint64_t State() const { return session_.Pool().GeneratorState(); }

    void Run()
    {
        if (record_.Seal)
            CheckSeal();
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
            // A sealed draw is seeded once: a resume goes on where it stood.
            if (record_.Seal && s > 0 && *stretch.Generator != State())
                throw TMismatch{{pool::TMessageKind::VerifyReseeded, {stretch.Time}}};
            session_.SetGeneratorState(*stretch.Generator);
            for (std::uint64_t order = stretch.AfterRows + 1; order <= end; ++order) {
                CheckRow(record_.Rows[order - 1]);
                // A void can only follow the draw it takes back, before the next draw.
                for (; voids < record_.Voids.size() && record_.Voids[voids].AfterRows == order; ++voids) {
                    if (record_.Voids[voids].Order != order || !session_.CanVoid())
                        throw Mismatch(pool::TMessageKind::VerifyVoidNotLast, record_.Voids[voids].Order, {std::to_string(order)});
                    session_.Void();
                }
            }
        }
        if (voids < record_.Voids.size())
            throw Mismatch(pool::TMessageKind::VerifyNothingToVoid, record_.Voids[voids].Order);
    }

private:
    void CheckRow(const record::TRecordRow& row)
    {
        if (session_.NextDraw().Kind == TPressKind::AllPrizesGiven)
            throw Mismatch(pool::TMessageKind::VerifyPrizesGone, row.Order);
        if (!session_.Draw())
            throw Mismatch(pool::TMessageKind::VerifyNothingLeft, row.Order);
        const TWinner& winner = session_.Winners().back();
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
    if (record.Seal)
        verdict.Sealed = pool::TMessage{pool::TMessageKind::VerifySealed, {record.Seal->Seal, record.Seal->Digits}};
    try {
        TReplay replay(record, fieldText);
        replay.Run();
        verdict.EndState = replay.State();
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
