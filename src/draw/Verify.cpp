// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/Verify.h"

#include "draw/DrawSession.h"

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
                throw TMismatch{"記録の " + stretch.Time + " からの抽選には乱数の状態がなく、確かめられません"};
            try {
                session_.TakeUp(Before(record_, stretch.AfterRows));
            } catch (const pool::TError& error) {
                throw TMismatch{error.what()};
            }
            session_.SetGeneratorState(*stretch.Generator);
            for (std::uint64_t order = stretch.AfterRows + 1; order <= end; ++order) {
                CheckRow(record_.Rows[order - 1]);
                // A void can only follow the draw it takes back, before the next draw.
                for (; voids < record_.Voids.size() && record_.Voids[voids].AfterRows == order; ++voids) {
                    if (record_.Voids[voids].Order != order || !session_.CanVoid())
                        throw TMismatch{VoidMismatch(record_.Voids[voids].Order,
                            "そこで取り消せるのは直前の抽選 " + std::to_string(order) + " 番だけです")};
                    session_.Void();
                }
            }
        }
        if (voids < record_.Voids.size())
            throw TMismatch{VoidMismatch(record_.Voids[voids].Order, "そこで取り消せる抽選がありません")};
    }

private:
    void CheckRow(const record::TRecordRow& row)
    {
        if (session_.NextDraw().Kind == TPressKind::AllPrizesGiven)
            throw TMismatch{DrawMismatch(row.Order, "賞品はその前にすべて出ています")};
        if (!session_.Draw())
            throw TMismatch{DrawMismatch(row.Order, "引ける項目が残っていません")};
        const TWinner& winner = session_.Winners().back();
        if (static_cast<std::uint64_t>(winner.Line) != row.Line)
            throw TMismatch{DrawMismatch(row.Order, "抽選では " + std::to_string(winner.Line) + " 行目、記録では "
                + std::to_string(row.Line) + " 行目です")};
        if (winner.Shown != row.Fields)
            throw TMismatch{DrawMismatch(row.Order, "項目が " + std::to_string(row.Line) + " 行目のものと違います")};
        if (winner.Prize != row.Prize)
            throw TMismatch{DrawMismatch(row.Order, "抽選では「" + winner.Prize + "」、記録では「" + row.Prize + "」です")};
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
