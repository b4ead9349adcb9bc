// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/ConsoleContents.h"

#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>

namespace console {

namespace {

QString NextText(const draw::TDrawSession& session)
{
    const draw::TNextPress next = session.NextPress();
    switch (next.Kind) {
    case draw::TPressKind::Unblank:
        return QCoreApplication::translate("TConsoleContents", "画面を元に戻す（抽選はしません）");
    case draw::TPressKind::ShowField:
        return QCoreApplication::translate("TConsoleContents", "%1 番目の項目を表示").arg(next.Place.Place + 1);
    case draw::TPressKind::ShowPrize:
        return QCoreApplication::translate("TConsoleContents", "賞品を表示");
    case draw::TPressKind::Digits: {
        const QString typed = QString::fromStdString(session.Sealed()->Typed);
        if (typed.isEmpty())
            return QCoreApplication::translate("TConsoleContents", "観客の数字を入力（数字キー、1～40 桁）");
        return QCoreApplication::translate("TConsoleContents", "観客の数字 %1 で確定").arg(typed);
    }
    case draw::TPressKind::Draw:
        if (next.Prize && next.Cards > 0) {
            const pool::TPrizeSequence& prizes = *session.Prizes();
            const QString prize = QString::fromStdString(session.PrizeText(next.Prize->Tier));
            const int cards = static_cast<int>(next.Cards);
            if (next.Refill)
                return QCoreApplication::translate("TConsoleContents", "取り消した %n 枚に抽選：%1", nullptr, cards).arg(prize);
            return QCoreApplication::translate("TConsoleContents", "次の %n 人を抽選：%1（残り %2 / %3）", nullptr, cards)
                .arg(prize)
                .arg(prizes.Remaining(next.Prize->Tier))
                .arg(next.Prize->OfTier);
        }
        if (next.Prize) {
            return QCoreApplication::translate("TConsoleContents", "次の当選者を抽選：%1 %2")
                .arg(QString::fromStdString(session.PrizeText(next.Prize->Tier)), QString::fromStdString(next.Prize->Position()));
        }
        return QCoreApplication::translate("TConsoleContents", "次の当選者を抽選");
    case draw::TPressKind::AllPrizesGiven:
        return QCoreApplication::translate("TConsoleContents", "賞品はすべて出ました");
    case draw::TPressKind::NothingToDraw:
        break;
    }
    return QCoreApplication::translate("TConsoleContents", "抽選できる残りがありません");
}

QString PrizeText(const draw::TWinner& winner)
{
    return QStringLiteral("%1 %2").arg(QString::fromStdString(winner.Prize), QString::fromStdString(winner.Position));
}

// The start of a field, decoded: of a field of megabytes only the bytes that
// can hold ListedFieldChars characters are looked at.
QString ListedText(std::string_view bytes, pool::TCodePage codePage)
{
    // A character takes four bytes at most, in UTF-8 as in Shift_JIS; one
    // more leaves a character cut in two past the end of what is kept.
    constexpr std::size_t Enough = (ListedFieldChars + 2) * 4;
    QString text = platform::DecodeBytes(bytes.substr(0, Enough), codePage);
    if (bytes.size() <= Enough && text.size() <= ListedFieldChars)
        return text;
    qsizetype keep = std::min<qsizetype>(ListedFieldChars, text.size());
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    return text + QStringLiteral("…");
}

QString WinnerText(const draw::TWinner& winner)
{
    QStringList shown;
    for (const std::string& field : winner.Shown)
        shown << ListedText(field, pool::TCodePage::Utf8);
    QString text = QStringLiteral("%1. %2").arg(winner.Order).arg(shown.join(QStringLiteral("　")));
    if (!winner.Prize.empty())
        text += QStringLiteral(" — ") + PrizeText(winner);
    if (winner.Voided)
        text += QCoreApplication::translate("TConsoleContents", "（取り消し）");
    return text;
}

TWinnerRow WinnerRow(const draw::TWinner& winner)
{
    return {WinnerText(winner), winner.Voided};
}

QString MoreFieldsText(long long more)
{
    // The count picks a translation's plural form; the digits are grouped
    // in thousands with commas, as both languages group them.
    const int count = static_cast<int>(std::min<long long>(more, 1'000'000'000));
    return QCoreApplication::translate("TConsoleContents", "… ほか %1 項目", nullptr, count)
        .arg(QLocale(QLocale::Japanese, QLocale::Japan).toString(more));
}

// The first fields of the entry on the stage, in file order, each marked by
// whether the stage has shown it, will show it or never does; the prize row
// goes where the place it fills would have shown the entry's own field.
void ReadFields(const draw::TDrawSession& session, TConsoleContents& contents)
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
    std::vector<TFieldRow>& rows = contents.Fields;
    const draw::TWinner* standing = session.Standing();
    const auto prizeRow = [&] {
        if (standing != nullptr)
            rows.push_back({QCoreApplication::translate("TConsoleContents", "賞品：") + PrizeText(*standing), state(prizeOrder)});
    };
    const int prizePlace = prizeOrder >= 0 ? places.At[static_cast<std::size_t>(prizeOrder)].Place : -1;
    const long long listed = drawn.Fields.CountUpTo(ListedFields);
    for (long long field = 0; field < listed; ++field) {
        if (field == prizePlace)
            prizeRow();
        const int order = field < draw::ShownFields ? fieldOrder[static_cast<std::size_t>(field)] : -1;
        rows.push_back({ListedText(drawn.Fields.Bytes(field), drawn.Encoding), order >= 0 ? state(order) : TFieldState::Never});
    }
    if (prizePlace >= 0 && listed <= prizePlace)
        prizeRow();
    if (listed == ListedFields) {
        const long long more = drawn.Fields.Count() - listed;
        if (more > 0)
            contents.MoreFields = MoreFieldsText(more);
    }
}

// A batch's card, as the console lists it: the number, department and name
// the card shows, a voided one marked, the card chosen for a void pointed
// out.
TFieldRow CardRow(const draw::TDrawSession& session, std::size_t card)
{
    if (session.Batch() == nullptr || card >= session.Batch()->Cards.size())
        return {};
    const draw::TBatch& batch = *session.Batch();
    const draw::TWinner& winner = session.Winners()[batch.Cards[card].Winner];
    QStringList shown;
    for (const std::string& field : winner.Shown)
        shown << ListedText(field, pool::TCodePage::Utf8);
    QString text = shown.join(QStringLiteral("　"));
    if (batch.Cards[card].Voided)
        text += QCoreApplication::translate("TConsoleContents", "（取り消し）");
    else if (session.ChosenCard() == card)
        text += QCoreApplication::translate("TConsoleContents", "　← Delete で取り消し");
    return {text, TFieldState::Seen};
}

void ReadCards(const draw::TDrawSession& session, const draw::TBatch& batch, TConsoleContents& contents)
{
    const int cards = static_cast<int>(batch.Cards.size());
    contents.Entry = QCoreApplication::translate("TConsoleContents", "%n 人を一度に抽選：%1", nullptr, cards)
                         .arg(QString::fromStdString(session.PrizeText(batch.Tier)));
    contents.Cards = {batch.Cards.size(), [&session](std::size_t card) { return CardRow(session, card); }};
}

// What changed among the winners since they were read last: a draw adds
// one at the front, a void marks the one drawn last, a load starts afresh.
TWinnersChange ReadWinners(const draw::TDrawSession& session, TConsoleContents& contents)
{
    const std::vector<draw::TWinner>& winners = session.Winners();
    std::vector<bool>& voided = contents.WinnersVoided;
    TWinnersChange change;
    if (contents.WinnersOfLoad != session.LoadCount() || voided.size() > winners.size()) {
        voided.clear();
        contents.WinnersOfLoad = session.LoadCount();
        change.Reset = true;
    }
    const std::size_t held = voided.size();
    const auto look = [&](std::size_t winner) {
        if (voided[winner] != winners[winner].Voided) {
            voided[winner] = winners[winner].Voided;
            change.Changed = std::max(change.Changed, held - winner);
        }
    };
    if (held > 0)
        look(held - 1);
    // A void in a batch marks any of its cards' winners: only those can
    // have changed, so a press still looks at no more than its batch.
    if (const draw::TBatch* batch = session.Batch()) {
        for (const draw::TCard& card : batch->Cards)
            if (card.Winner < held)
                look(card.Winner);
    }
    for (std::size_t i = held; i < winners.size(); ++i)
        voided.push_back(winners[i].Voided);
    change.Added = winners.size() - held;
    const std::size_t count = winners.size();
    // Read when asked, from the winners as they are then: a row asked for
    // before the console hears of a load reads empty, not out of bounds.
    contents.Winners = {count, [&session, count](std::size_t row) {
        const std::vector<draw::TWinner>& now = session.Winners();
        return row < count && count <= now.size() ? WinnerRow(now[count - 1 - row]) : TWinnerRow{};
    }};
    return change;
}

} // namespace

TConsoleContents ReadContents(const draw::TDrawSession& session)
{
    TConsoleContents contents;
    UpdateContents(contents, session);
    return contents;
}

TWinnersChange UpdateContents(TConsoleContents& contents, const draw::TDrawSession& session)
{
    const std::vector<draw::TWinner>& winners = session.Winners();
    contents.Fields.clear();
    contents.Cards = {};
    contents.MoreFields.clear();
    if (const draw::TBatch* batch = session.Batch()) {
        ReadCards(session, *batch, contents);
    } else if (session.OnStage()) {
        contents.Entry = QCoreApplication::translate("TConsoleContents", "%1 行目").arg(session.LastEntry().Line);
        ReadFields(session, contents);
    } else if (!winners.empty() && winners.back().Voided) {
        contents.Entry = QCoreApplication::translate("TConsoleContents", "直前の当選を取り消しました");
    } else if (!winners.empty()) {
        contents.Entry = QCoreApplication::translate("TConsoleContents", "再開後はまだ抽選していません");
    } else {
        contents.Entry = QCoreApplication::translate("TConsoleContents", "まだ抽選していません");
    }

    contents.Next = NextText(session);
    contents.Sealed.clear();
    if (const draw::TSealedDraw* sealed = session.Sealed()) {
        const QString seal = QString::fromStdString(draw::ShortSeal(sealed->Seal));
        contents.Sealed = sealed->Taken
            ? QCoreApplication::translate("TConsoleContents", "封印された抽選 %1（観客の数字 %2）").arg(seal, QString::fromStdString(sealed->Typed))
            : QCoreApplication::translate("TConsoleContents", "封印された抽選 %1（観客の数字を待っています）").arg(seal);
    }
    const int left = static_cast<int>(session.Pool().Entries().Count());
    contents.Left = QCoreApplication::translate("TConsoleContents", "残り %n 件", nullptr, left);

    contents.Tiers.clear();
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

    contents.CanVoid = session.CanVoid();
    contents.VoidTarget.clear();
    if (contents.CanVoid) {
        const draw::TBatch* batch = session.Batch();
        contents.VoidTarget = WinnerText(batch != nullptr ? winners[batch->Cards[*session.ChosenCard()].Winner] : winners.back());
    }
    return ReadWinners(session, contents);
}

} // namespace console
