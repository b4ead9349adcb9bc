// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/ConsoleContents.h"

#include "platform/CodePage.h"

#include <QStringList>
#include <array>

namespace console {

namespace {

QString NextText(const draw::TDrawSession& session)
{
    const draw::TNextPress next = session.NextPress();
    switch (next.Kind) {
    case draw::TPressKind::ShowField:
        return QStringLiteral("%1 番目の項目を表示").arg(next.Place.Place + 1);
    case draw::TPressKind::ShowPrize:
        return QStringLiteral("賞品を表示");
    case draw::TPressKind::Draw:
        if (next.Prize) {
            return QStringLiteral("次の当選者を抽選：%1 %2")
                .arg(QString::fromStdString(session.PrizeText(next.Prize->Tier)), QString::fromStdString(next.Prize->Position()));
        }
        return QStringLiteral("次の当選者を抽選");
    case draw::TPressKind::AllPrizesGiven:
        return QStringLiteral("賞品はすべて出ました");
    case draw::TPressKind::NothingToDraw:
        break;
    }
    return QStringLiteral("抽選できる残りがありません");
}

QString PrizeText(const draw::TWinner& winner)
{
    return QStringLiteral("%1 %2").arg(QString::fromStdString(winner.Prize), QString::fromStdString(winner.Position));
}

QString WinnerText(const draw::TWinner& winner)
{
    QStringList shown;
    for (const std::string& field : winner.Shown)
        shown << QString::fromStdString(field);
    QString text = QStringLiteral("%1. %2").arg(winner.Order).arg(shown.join(QStringLiteral("　")));
    if (!winner.Prize.empty())
        text += QStringLiteral(" — ") + PrizeText(winner);
    if (winner.Voided)
        text += QStringLiteral("（取り消し）");
    return text;
}

// Every field of the entry on the stage, in file order, each marked by
// whether the stage has shown it, will show it or never does; the prize row
// goes where the place it fills would have shown the entry's own field.
void ReadFields(const draw::TDrawSession& session, std::vector<TFieldRow>& rows)
{
    const pool::TDrawnEntry& drawn = session.LastEntry();
    const draw::TStagePlaces& places = session.Places();
    const auto state = [&](int order) { return order < session.Shown() ? TFieldState::Seen : TFieldState::Pending; };
    // The order in which the presses show each place's field, -1 for none.
    std::array<int, draw::ShownFields> fieldOrder;
    fieldOrder.fill(-1);
    int prizeOrder = -1;
    for (int order = 0; order < places.Count; ++order) {
        const draw::TStagePlace& place = places.At[static_cast<std::size_t>(order)];
        if (place.IsPrize())
            prizeOrder = order;
        else
            fieldOrder[static_cast<std::size_t>(place.Field)] = order;
    }
    const draw::TWinner* standing = session.Standing();
    const auto prizeRow = [&] {
        if (standing != nullptr)
            rows.push_back({QStringLiteral("賞品：") + PrizeText(*standing), state(prizeOrder)});
    };
    const int prizePlace = prizeOrder >= 0 ? places.At[static_cast<std::size_t>(prizeOrder)].Place : -1;
    for (long long field = 0; field < drawn.Fields.Count(); ++field) {
        if (field == prizePlace)
            prizeRow();
        const int order = field < draw::ShownFields ? fieldOrder[static_cast<std::size_t>(field)] : -1;
        rows.push_back(
            {platform::DecodeBytes(drawn.Fields.At(field), drawn.Encoding), order >= 0 ? state(order) : TFieldState::Never});
    }
    if (prizePlace >= 0 && drawn.Fields.Count() <= prizePlace)
        prizeRow();
}

} // namespace

TConsoleContents ReadContents(const draw::TDrawSession& session, bool blanked)
{
    TConsoleContents contents;
    const std::vector<draw::TWinner>& winners = session.Winners();
    if (session.OnStage()) {
        contents.Entry = QStringLiteral("%1 行目").arg(session.LastEntry().Line);
        ReadFields(session, contents.Fields);
    } else if (!winners.empty() && winners.back().Voided) {
        contents.Entry = QStringLiteral("直前の当選を取り消しました");
    } else if (!winners.empty()) {
        contents.Entry = QStringLiteral("再開後はまだ抽選していません");
    } else {
        contents.Entry = QStringLiteral("まだ抽選していません");
    }

    contents.Next = blanked ? QStringLiteral("画面を元に戻す（抽選はしません）") : NextText(session);
    contents.Left = QStringLiteral("残り %1 件").arg(session.Pool().Entries().Count());

    if (const pool::TPrizeList* list = session.PrizeList()) {
        const pool::TPrizeSequence* prizes = session.Prizes();
        for (std::size_t tier = 0; tier < list->Tiers().size(); ++tier) {
            TTierRow row;
            row.Prize = QString::fromStdString(session.PrizeText(tier));
            row.Of = list->Tiers()[tier].Count;
            row.Left = prizes != nullptr ? prizes->Remaining(tier) : row.Of;
            contents.Tiers.push_back(row);
        }
    }

    for (auto it = winners.rbegin(); it != winners.rend(); ++it)
        contents.Winners.push_back({WinnerText(*it), it->Voided});
    contents.CanVoid = session.CanVoid();
    return contents;
}

} // namespace console
