// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/DrawSession.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace draw {

bool DrawShowable(pool::TEntryPool& pool)
{
    do {
        if (!pool.Draw())
            return false;
    } while (pool.Fields().Count() == 0);
    return true;
}

struct TObservation::TList {
    struct TItem {
        int Id;
        std::function<void(TDrawEvent)> Observer;
    };
    std::vector<TItem> Items;
    int LastId = 0;
};

TObservation& TObservation::operator=(TObservation&& other) noexcept
{
    if (this != &other) {
        Reset();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

TObservation::~TObservation()
{
    Reset();
}

void TObservation::Reset()
{
    if (const std::shared_ptr<TList> list = list_.lock())
        std::erase_if(list->Items, [this](const TList::TItem& item) { return item.Id == id_; });
    list_.reset();
}

TDrawSession::TDrawSession() : observers_(std::make_shared<TObservation::TList>()) {}

TDrawSession::~TDrawSession() = default;

TObservation TDrawSession::Observe(std::function<void(TDrawEvent)> observer)
{
    const int id = ++observers_->LastId;
    observers_->Items.push_back({id, std::move(observer)});
    return TObservation(observers_, id);
}

// On a copy of the list: an observer may hook up or leave while it is told.
void TDrawSession::Announce(TDrawEvent event)
{
    const std::vector<TObservation::TList::TItem> items = observers_->Items;
    for (const TObservation::TList::TItem& item : items)
        item.Observer(event);
}

// What a new load or resume starts from: no prizes, no draws.
void TDrawSession::Forget()
{
    prizeList_.reset();
    prizes_.reset();
    slot_.reset();
    draws_.clear();
    order_ = 0;
    refused_ = false;
    voidable_ = false;
}

void TDrawSession::LoadPrizesBeside(const std::string& dataFile)
{
    prizeList_ = pool::TPrizeList::LoadBeside(dataFile);
    if (prizeList_)
        prizes_.emplace(*prizeList_);
}

namespace {

std::string AbsolutePath(const std::string& fileName)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    return (error ? std::filesystem::path(fileName) : path.lexically_normal()).string();
}

} // namespace

void TDrawSession::Load(const std::string& fileName)
{
    record_.Stop();
    voidable_ = false; // nothing drawn from here on can be voided into the old record
    pool_.Load(fileName);
    Forget();
    // A draw that runs on without its prize list after the box is the worst
    // outcome: the load is refused until one succeeds.
    try {
        LoadPrizesBeside(fileName);
    } catch (...) {
        refused_ = true;
        Announce(TDrawEvent::Loaded);
        throw;
    }
    std::optional<record::TPrizeListSource> prizes;
    if (prizeList_)
        prizes = record::TPrizeListSource{AbsolutePath(pool::TPrizeList::PathBeside(fileName)), prizeList_->FileSize(),
            prizeList_->Fingerprint().Hex()};
    record_.Start({AbsolutePath(fileName), pool_.FileSize(), pool_.Fingerprint().Hex()}, pool_.GeneratorState(),
        std::move(prizes));
    Announce(TDrawEvent::Loaded);
}

void TDrawSession::Resume(const std::string& recordPath)
{
    record_.Stop();
    voidable_ = false;
    const std::string path = recordPath.empty() ? record::NewestRecord(record_.Folder) : recordPath;
    if (path.empty())
        throw record::TRecordError(record::NoRecordMessage());
    const record::TRecord drawn = record::ReadRecord(path);
    try {
        pool_.Load(drawn.Source.DataFile);
    } catch (const pool::TFileOpenError&) {
        throw record::TRecordError(record::DataFileMissingMessage(drawn.Source.DataFile));
    }
    Forget();
    // The file is loaded either way; a changed one leaves the pool empty, a
    // changed or broken prize list leaves nothing to draw.
    try {
        record::TakeOutDrawn(pool_, drawn);
        std::optional<pool::TPrizeList> list = pool::TPrizeList::LoadBeside(drawn.Source.DataFile);
        record::CheckPrizeList(drawn, list ? &*list : nullptr);
        prizeList_ = std::move(list);
    } catch (...) {
        refused_ = true;
        Announce(TDrawEvent::Loaded);
        throw;
    }
    if (prizeList_)
        prizes_.emplace(*prizeList_, drawn.PrizesGiven());
    ReadBack(drawn);
    record_.Continue(path, drawn, pool_.GeneratorState());
    Announce(TDrawEvent::Loaded);
}

// The resumed record's draws, with the places in their tiers the prizes had.
void TDrawSession::ReadBack(const record::TRecord& drawn)
{
    std::optional<pool::TPrizeSequence> prizes;
    if (prizeList_)
        prizes.emplace(*prizeList_);
    for (const record::TRecordRow& row : drawn.Rows) {
        TDrawn& back = draws_.emplace_back();
        back.Order = static_cast<long long>(row.Order);
        back.Line = static_cast<long long>(row.Line);
        back.Shown = row.Fields;
        back.Prize = row.Prize;
        back.Voided = row.Voided;
        if (prizes) {
            if (const std::optional<pool::TPrizeSlot> slot = prizes->Take())
                back.Position = slot->Position();
            if (row.Voided)
                prizes->GiveBack();
        }
    }
    order_ = static_cast<long long>(drawn.Rows.size());
}

bool TDrawSession::CanDraw() const
{
    return !refused_ && pool_.Entries().Count() > 0 && !(prizes_ && prizes_->Exhausted());
}

bool TDrawSession::Draw()
{
    if (refused_ || (prizes_ && prizes_->Exhausted()))
        return false;
    if (!DrawShowable(pool_)) {
        // Blank entries taken on the way to an empty pool replace the entry shown.
        if (pool_.Drawn().Fields.Count() == 0) {
            slot_.reset();
            voidable_ = false;
        }
        return false;
    }
    slot_ = prizes_ ? prizes_->Take() : std::nullopt;
    ++order_;
    voidable_ = true;
    voided_ = false;
    RecordDrawn(slot_);
    Announce(TDrawEvent::Drawn);
    return true;
}

std::string TDrawSession::PrizeText(std::size_t tier) const
{
    if (!prizeList_ || tier >= prizeList_->Tiers().size())
        return {};
    const std::string& text = prizeList_->Tiers()[tier].Text;
    return FieldText ? FieldText(text, prizeList_->Encoding()) : text;
}

void TDrawSession::Void()
{
    if (!voidable_)
        return;
    voidable_ = false;
    voided_ = true;
    record_.AppendVoid(static_cast<std::uint64_t>(order_));
    if (prizes_)
        prizes_->GiveBack();
    slot_.reset();
    if (!draws_.empty())
        draws_.back().Voided = true;
    Announce(TDrawEvent::Voided);
}

std::optional<TStageField> TDrawSession::StageField(int index) const
{
    if (voided_)
        return std::nullopt;
    const pool::TDrawnEntry& drawn = pool_.Drawn();
    // In a prize draw the prize takes the fourth place, whatever the entry holds there.
    const int own = slot_ ? ShownFields - 1 : ShownFields;
    if (index >= 0 && index < own && index < drawn.Fields.Count())
        return TStageField{drawn.Fields.At(index), drawn.Encoding};
    if (slot_ && index == ShownFields - 1)
        return TStageField{prizeList_->Tiers()[slot_->Tier].Text, prizeList_->Encoding()};
    return std::nullopt;
}

int TDrawSession::NextStageField(int from) const
{
    for (int index = std::max(from, 0); index < ShownFields; ++index)
        if (StageField(index))
            return index;
    return -1;
}

// The fields as the audience sees them, before the first one fades in.
void TDrawSession::RecordDrawn(const std::optional<pool::TPrizeSlot>& slot)
{
    const pool::TDrawnEntry& drawn = pool_.Drawn();
    const long long count = std::min<long long>(drawn.Fields.Count(), slot ? ShownFields - 1 : ShownFields);
    shown_.clear();
    for (long long i = 0; i < count; ++i)
        shown_.push_back(FieldText ? FieldText(drawn.Fields.At(i), drawn.Encoding) : drawn.Fields.At(i));
    TDrawn& entry = draws_.emplace_back();
    entry.Order = order_;
    entry.Line = static_cast<long long>(drawn.Line);
    entry.Shown = shown_;
    if (slot) {
        entry.Prize = PrizeText(slot->Tier);
        entry.Position = slot->Position();
    }
    record_.Append(drawn.Line, shown_, entry.Prize);
}

} // namespace draw
