// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/ConsoleContents.h"

#include "platform/CodePage.h"
#include "presentation/WordAction.h"

#include <QStringList>
#include <algorithm>

namespace console {

namespace {

// The draw of the entry drawn last, while it stands: the newest of the
// load's draws, for that line and not voided.
const draw::TDrawn* Standing(const draw::TDrawSession& session)
{
    const std::vector<draw::TDrawn>& draws = session.Draws();
    if (draws.empty() || draws.back().Voided)
        return nullptr;
    if (static_cast<std::uint64_t>(draws.back().Line) != session.Drawn().Line)
        return nullptr;
    return &draws.back();
}

QString NextDraw(const draw::TDrawSession& session)
{
    if (!session.CanDraw()) {
        if (const pool::TPrizeSequence* prizes = session.Prizes(); prizes != nullptr && prizes->Exhausted())
            return QStringLiteral("賞品はすべて出ました");
        return QStringLiteral("抽選できる残りがありません");
    }
    if (const pool::TPrizeSequence* prizes = session.Prizes()) {
        if (const std::optional<pool::TPrizeSlot> slot = prizes->Next()) {
            return QStringLiteral("次の当選者を抽選：%1 %2")
                .arg(QString::fromStdString(session.PrizeText(slot->Tier)), QString::fromStdString(slot->Position()));
        }
    }
    return QStringLiteral("次の当選者を抽選");
}

QString PrizeText(const draw::TDrawn& drawn)
{
    return QStringLiteral("%1 %2").arg(QString::fromStdString(drawn.Prize), QString::fromStdString(drawn.Position));
}

QString WinnerText(const draw::TDrawn& drawn)
{
    QStringList shown;
    for (const std::string& field : drawn.Shown)
        shown << QString::fromStdString(field);
    QString text = QStringLiteral("%1. %2").arg(drawn.Order).arg(shown.join(QStringLiteral("　")));
    if (!drawn.Prize.empty())
        text += QStringLiteral(" — ") + PrizeText(drawn);
    if (drawn.Voided)
        text += QStringLiteral("（取り消し）");
    return text;
}

} // namespace

TConsoleContents ReadContents(const draw::TDrawSession& session, int step, bool blanked)
{
    TConsoleContents contents;
    const pool::TDrawnEntry& drawn = session.Drawn();
    const long long fieldCount = drawn.Fields.Count();
    const draw::TDrawn* standing = Standing(session);
    const bool underWay = step != presentation::NoStep && drawn.Line != 0;

    // The stage's places come from the session, as the stage's own reveal does.
    const bool prize = underWay && standing != nullptr && !standing->Prize.empty();
    const int prizePlace = draw::ShownFields - 1;
    const auto state = [&](int place) {
        return place < step ? TFieldState::Seen : TFieldState::Pending;
    };

    if (underWay) {
        contents.Entry = QStringLiteral("%1 行目").arg(drawn.Line);
        const auto prizeRow = [&] {
            contents.Fields.push_back({QStringLiteral("賞品：") + PrizeText(*standing), state(prizePlace)});
        };
        for (long long i = 0; i < fieldCount; ++i) {
            // Past the stage's places every field is the console's alone.
            const int place = static_cast<int>(std::min<long long>(i, draw::ShownFields));
            if (prize && place == prizePlace)
                prizeRow(); // the prize takes the fourth field's place
            const bool onStage = place < draw::ShownFields && !(prize && place == prizePlace)
                && session.StageField(place).has_value();
            contents.Fields.push_back({platform::DecodeBytes(drawn.Fields.At(i), drawn.Encoding),
                onStage ? state(place) : TFieldState::Never});
        }
        if (prize && fieldCount <= prizePlace)
            prizeRow();
    } else if (!session.Draws().empty() && session.Draws().back().Voided) {
        contents.Entry = QStringLiteral("直前の当選を取り消しました");
    } else if (!session.Draws().empty()) {
        contents.Entry = QStringLiteral("再開後はまだ抽選していません");
    } else {
        contents.Entry = QStringLiteral("まだ抽選していません");
    }

    const int next = underWay ? session.NextStageField(step) : -1;
    if (blanked)
        contents.Next = QStringLiteral("画面を元に戻す（抽選はしません）");
    else if (next >= 0 && prize && next == prizePlace)
        contents.Next = QStringLiteral("賞品を表示");
    else if (next >= 0)
        contents.Next = QStringLiteral("%1 番目の項目を表示").arg(next + 1);
    else
        contents.Next = NextDraw(session);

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

    const std::vector<draw::TDrawn>& draws = session.Draws();
    for (auto it = draws.rbegin(); it != draws.rend(); ++it)
        contents.Winners.push_back({WinnerText(*it), it->Voided});
    contents.CanVoid = session.CanVoid();
    return contents;
}

} // namespace console
