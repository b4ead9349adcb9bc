// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/DrawSession.h"

#include "record/RecordFolder.h"
#include "record/RecordSources.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace draw {

// Keeps one draw going from load to void. A load, resume or replay fills the pool, replaces load_
// and sets up the prize cursor; a draw then takes an entry, pairs it with the next prize, lays out
// its stage places, writes it to the record and only then tells the observers. A single entry
// lives in load_.Stage and is revealed place by place, while winners drawn together live in
// load_.Batch as cards that index load_.Winners. NextDraw() decides what a press does, and
// DrawPress() follows it. A void is written to the record first, then marks the winner and gives
// the prize back.
bool DrawShowable(pool::TEntryPool& pool)
{
    do {
        if (!pool.Draw())
            return false;
    } while (pool.Fields().CountUpTo(1) == 0);
    return true;
}

// Owned by the session and held weakly by its observations, which is why either may go first. Ids
// are counted up from 1 and not reused, so an id of 0 matches no item.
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
    // Without this test, assigning an observation to itself would unhook its own observer in
    // Reset().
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
    // The lock fails once the session is gone, and there is then nothing to unhook.
    if (const std::shared_ptr<TList> list = list_.lock())
        std::erase_if(list->Items, [this](const TList::TItem& item) { return item.Id == id_; });
    list_.reset();
}

// With four shown fields, a prize draw of a two-field entry gives places 0, 1 and 3: Count is 3,
// OwnFields is 2, and place 2 stays bare. A six-field entry gives its own fields 0 to 2 and the
// prize in place 3. Without a prize, the same entry fills places 0 to 3 with its own fields.
TStagePlaces PlaceEntry(long long fieldCount, bool prizeDraw)
{
    TStagePlaces places;
    const int own = prizeDraw ? ShownFields - 1 : ShownFields;
    for (int field = 0; field < own && field < fieldCount; ++field)
        places.At[static_cast<std::size_t>(places.Count++)] = TStagePlace{field, field};
    // Taken before the prize is added, so the prize is not counted among the entry's own fields.
    places.OwnFields = places.Count;
    if (prizeDraw)
        places.At[static_cast<std::size_t>(places.Count++)] = TStagePlace{ShownFields - 1, TStagePlace::Prize};
    return places;
}

TDrawSession::TDrawSession(TSessionOptions options)
    : fieldText_(std::move(options.FieldText)),
      record_(std::move(options.Record)),
      observers_(std::make_shared<TObservation::TList>())
{
}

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
    // An observer that leaves during the round is still told of this event if its turn has not
    // come; one that joins hears from the next event on.
    const std::vector<TObservation::TList::TItem> items = observers_->Items;
    for (const TObservation::TList::TItem& item : items)
        item.Observer(event);
}

// What a new load or resume starts from: no prizes, no draws, nothing on the stage.
void TDrawSession::Forget()
{
    // What must outlive a load, such as blanked_ and the observers, is kept outside load_ for this
    // reason.
    load_ = TLoadState();
    ++loadCount_;
}

void TDrawSession::LoadPrizesBeside(const std::string& dataFile)
{
    load_.PrizeList = pool::TPrizeList::LoadBeside(dataFile);
    if (load_.PrizeList)
        load_.Prizes.emplace(*load_.PrizeList);
}

namespace {

// Makes the path absolute and folds parts such as "a/../b" into "b" by text alone. When the system
// cannot resolve it, the name comes back as given instead of an exception.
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
    load_.Voidable = false; // nothing drawn from here on can be voided into the old record
    // Comes before Forget(): if it throws, the winners and the stage of the load before are still
    // there to show, though their record is stopped and they can no longer be voided.
    pool_.Load(fileName);
    Forget();
    load_.DataFile = AbsolutePath(fileName);
    // A draw that runs on without its prize list after the box is the worst
    // outcome: the load is refused until one succeeds.
    try {
        LoadPrizesBeside(fileName);
    } catch (...) {
        // Draw() and NextDraw() both test this flag. Observers are told even so, because the state
        // they show has already been replaced. The throw also skips Start(), so a refused load
        // begins no record.
        load_.Refused = true;
        Announce(TDrawEvent::Loaded);
        throw;
    }
    std::optional<record::TPrizeListSource> prizes;
    if (load_.PrizeList)
        prizes = record::TPrizeListSource{AbsolutePath(pool::TPrizeList::PathBeside(fileName)),
            load_.PrizeList->FileSize(), load_.PrizeList->Fingerprint().Hex()};
    // The generator's state is handed over before the first draw of this load, and the record is
    // started before observers hear of the load.
    record_.Start({AbsolutePath(fileName), pool_.FileSize(), pool_.Fingerprint().Hex()}, pool_.GeneratorState(),
        std::move(prizes));
    Announce(TDrawEvent::Loaded);
}

void TDrawSession::Resume(const std::string& recordPath)
{
    record_.Stop();
    load_.Voidable = false;
    const std::string path = recordPath.empty() ? record::NewestRecord(record_.Folder()) : recordPath;
    if (path.empty())
        throw record::TRecordError(record::NoRecordMessage());
    const record::TRecord drawn = record::ReadRecord(path);
    // Throws when the files do not match the record, so Continue() is reached only for a draw that
    // was taken up whole.
    TakeUpFrom(drawn);
    record_.Continue(path, drawn, pool_.GeneratorState());
    Announce(TDrawEvent::Loaded);
}

void TDrawSession::TakeUp(const record::TRecord& drawn)
{
    record_.Stop();
    load_.Voidable = false;
    TakeUpFrom(drawn);
    Announce(TDrawEvent::Loaded);
}

// The files are checked and the draw taken up as they are for a resume and
// a replay alike, so --verify refuses exactly what --resume refuses.
void TDrawSession::TakeUpFrom(const record::TRecord& drawn)
{
    try {
        pool_.Load(drawn.Source.DataFile);
    } catch (const pool::TFileOpenError&) {
        throw record::TRecordError(record::DataFileMissingMessage(drawn.Source.DataFile));
    }
    Forget();
    load_.DataFile = drawn.Source.DataFile;
    // The file is loaded either way; a changed one leaves the pool empty, a
    // changed or broken prize list leaves nothing to draw.
    try {
        record::TakeOutDrawn(pool_, drawn);
        std::optional<pool::TPrizeList> list = pool::TPrizeList::LoadBeside(drawn.Source.DataFile);
        // The list is checked before it is stored, so a refused resume leaves load_ without a
        // prize list or cursor. No list beside the data file is passed on as null.
        record::CheckPrizeList(drawn, list ? &*list : nullptr);
        load_.PrizeList = std::move(list);
    } catch (...) {
        load_.Refused = true;
        Announce(TDrawEvent::Loaded);
        throw;
    }
    if (load_.PrizeList)
        load_.Prizes.emplace(*load_.PrizeList, drawn.PrizesGiven());
    ReadBack(drawn);
}

// The resumed record's draws, with the places in their tiers the prizes had.
void TDrawSession::ReadBack(const record::TRecord& drawn)
{
    // A cursor of its own, starting at the first prize: load_.Prizes already stands past the
    // prizes given and must not be moved by reading back.
    std::optional<pool::TPrizeSequence> prizes;
    if (load_.PrizeList)
        prizes.emplace(*load_.PrizeList);
    for (const record::TRecordRow& row : drawn.Rows) {
        TWinner& back = load_.Winners.emplace_back();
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
    // The next draw counts on from here: after 12 rows read back it is number 13. The stage stays
    // empty and Voidable false, so winners read back cannot be voided.
    load_.Order = static_cast<long long>(drawn.Rows.size());
}

bool TDrawSession::CanDraw() const
{
    return NextDraw().Kind == TPressKind::Draw;
}

bool TDrawSession::Draw()
{
    if (load_.Refused || (load_.Prizes && load_.Prizes->Exhausted()))
        return false;
    // Tells a pool that was already empty from one whose last blank entries this call used up;
    // only the latter changes the stage.
    const long long before = pool_.Entries().Count();
    if (!DrawShowable(pool_)) {
        // Blank entries taken on the way to an empty pool replace the entry
        // shown: the stage has nothing of it, and nothing stands to void.
        if (pool_.Entries().Count() != before)
            load_.Stage = TOnStage{.Present = true};
        return false;
    }
    // Taken only once an entry has come up, so a draw that finds none uses up no prize.
    const std::optional<pool::TPrizeSlot> slot = load_.Prizes ? load_.Prizes->Take() : std::nullopt;
    load_.Batch.reset();
    load_.Chosen.reset();
    // The stage and Order must be set before RecordDrawn(), which reads the slot, the places and
    // the number from them.
    load_.Stage = TOnStage{.Present = true,
        .Standing = true,
        .Slot = slot,
        .Places = PlaceEntry(pool_.Drawn().Fields.CountUpTo(ShownFields), slot.has_value())};
    ++load_.Order;
    load_.Voidable = true;
    RecordDrawn();
    Announce(TDrawEvent::Drawn);
    return true;
}

std::uint32_t TBatch::VoidedCards() const
{
    return static_cast<std::uint32_t>(std::count_if(Cards.begin(), Cards.end(), [](const TCard& card) { return card.Voided; }));
}

// One winner of a batch: drawn by the rule of a draw and recorded before
// any card of it shows. Nothing of it goes on the stage as an entry.
bool TDrawSession::DrawCard(bool inBatch)
{
    if (!DrawShowable(pool_))
        return false;
    const std::optional<pool::TPrizeSlot> slot = inBatch ? load_.Prizes->TakeInBatch() : load_.Prizes->Take();
    // Filled just long enough for RecordDrawn() to read the slot and places, then cleared again
    // below.
    load_.Stage = TOnStage{.Present = false,
        .Standing = false,
        .Slot = slot,
        .Places = PlaceEntry(pool_.Drawn().Fields.CountUpTo(ShownFields), true)};
    ++load_.Order;
    RecordDrawn();
    load_.Stage = TOnStage();
    return true;
}

bool TDrawSession::DrawPress()
{
    load_.Chosen.reset();
    const TNextPress next = NextDraw();
    // Draw() also handles the case of nothing to draw: blank entries left in the pool are used up
    // there.
    if (next.Kind != TPressKind::Draw || next.Cards == 0)
        return Draw();
    std::vector<std::size_t> filled;
    if (next.Refill) {
        TBatch& batch = *load_.Batch;
        // Goes through the cards in order. With the second and fifth voided, Cards is 2 and filled
        // becomes 1 and 4. If the pool runs out first, the remaining voided cards stay voided.
        for (std::size_t card = 0; card < batch.Cards.size() && filled.size() < next.Cards; ++card) {
            if (!batch.Cards[card].Voided)
                continue;
            if (!DrawCard(true))
                break;
            // For the place in the tier the voided winner had.
            load_.Winners.back().Position = load_.Winners[batch.Cards[card].Winner].Position;
            // Must follow the line above, which still needs the voided winner's index. That winner
            // stays in Winners, and only the card moves on to the new one.
            batch.Cards[card] = TCard{load_.Winners.size() - 1, false};
            filled.push_back(card);
        }
        if (filled.empty())
            return false;
        batch.Filled = std::move(filled);
    } else {
        TBatch batch{.Tier = next.Prize->Tier, .Cards = {}, .Filled = {}};
        load_.Batch.reset();
        load_.Stage = TOnStage();
        for (std::uint32_t card = 0; card < next.Cards; ++card) {
            if (!DrawCard(card > 0))
                break;
            batch.Cards.push_back(TCard{load_.Winners.size() - 1, false});
            batch.Filled.push_back(card);
        }
        if (batch.Cards.empty())
            return false;
        load_.Batch = std::move(batch);
    }
    // Lets the cards be voided and, through NextDraw(), refilled. Observers hear of the press
    // once, not card by card.
    load_.Voidable = true;
    Announce(TDrawEvent::Drawn);
    return true;
}

bool TDrawSession::CanVoidCard(std::size_t card) const
{
    return load_.Batch && card < load_.Batch->Cards.size() && !load_.Batch->Cards[card].Voided && load_.Voidable;
}

void TDrawSession::VoidCard(std::size_t card)
{
    if (!CanVoidCard(card))
        return;
    TCard& voided = load_.Batch->Cards[card];
    TWinner& winner = load_.Winners[voided.Winner];
    // Written first, by the winner's own number since any card may be the one voided. If this
    // throws, the card still stands and its prize is not given back. Voidable stays true, so other
    // cards can be voided too.
    record_.AppendVoid(static_cast<std::uint64_t>(winner.Order));
    load_.Prizes->GiveBack();
    winner.Voided = true;
    voided.Voided = true;
    load_.Chosen.reset();
    Announce(TDrawEvent::Voided);
}

std::string TDrawSession::PrizeText(std::size_t tier) const
{
    if (!load_.PrizeList || tier >= load_.PrizeList->Tiers().size())
        return {};
    return Text(load_.PrizeList->Tiers()[tier].Text, load_.PrizeList->Encoding());
}

std::string TDrawSession::Text(std::string_view bytes, pool::TCodePage codePage) const
{
    return fieldText_ ? fieldText_(bytes, codePage) : std::string(bytes);
}

bool TDrawSession::CanVoid() const
{
    if (load_.Batch)
        return load_.Chosen && CanVoidCard(*load_.Chosen);
    return load_.Stage.Standing && load_.Voidable;
}

void TDrawSession::ChooseCard(std::optional<std::size_t> card)
{
    // A number outside the batch, or any number without a batch, counts as choosing none.
    if (card && (!load_.Batch || *card >= load_.Batch->Cards.size()))
        card.reset();
    if (card == load_.Chosen)
        return;
    load_.Chosen = card;
    Announce(TDrawEvent::Chosen);
}

void TDrawSession::Void()
{
    if (load_.Batch) {
        if (load_.Chosen)
            VoidCard(*load_.Chosen);
        return;
    }
    if (!CanVoid())
        return;
    // The entry drawn last has the highest number, so Order and Winners.back() mean the same draw.
    record_.AppendVoid(static_cast<std::uint64_t>(load_.Order));
    if (load_.Prizes)
        load_.Prizes->GiveBack();
    load_.Winners.back().Voided = true;
    // Stops a second void, which would otherwise reach the same winner again.
    load_.Voidable = false;
    load_.Stage = TOnStage();
    load_.Batch.reset();
    Announce(TDrawEvent::Voided);
}

// A prize place must come from the entry now on the stage, as its slot is read unchecked. The
// bytes returned are a view, not a copy, so use them before the next draw or load.
TStageField TDrawSession::PlaceText(const TStagePlace& place) const
{
    if (place.IsPrize())
        return TStageField{load_.PrizeList->Tiers()[load_.Stage.Slot->Tier].Text, load_.PrizeList->Encoding()};
    const pool::TDrawnEntry& drawn = pool_.Drawn();
    return TStageField{drawn.Fields.Bytes(place.Field), drawn.Encoding};
}

bool TDrawSession::ResizeClears() const
{
    const TOnStage& stage = load_.Stage;
    // Looks at the place shown last, not at how many are shown. With places 0, 1 and 3 of four,
    // this is false after two presses and true after the third. Two fields without a prize end at
    // place 1, so it stays false.
    return !stage.Present || (stage.Shown > 0 && stage.Places.At[static_cast<std::size_t>(stage.Shown - 1)].Place >= ShownFields - 1);
}

void TDrawSession::SetBlanked(bool blanked)
{
    if (blanked == blanked_)
        return;
    blanked_ = blanked;
    Announce(TDrawEvent::Blanked);
}

TNextPress TDrawSession::NextPress() const
{
    if (blanked_)
        return TNextPress{.Kind = TPressKind::Unblank, .Place = {}, .Prize = std::nullopt};
    const TOnStage& stage = load_.Stage;
    // An empty stage has 0 places and 0 shown, so it goes straight to the next draw.
    if (stage.Shown >= stage.Places.Count)
        return NextDraw();
    TNextPress next;
    next.Place = stage.Places.At[static_cast<std::size_t>(stage.Shown)];
    next.Kind = next.Place.IsPrize() ? TPressKind::ShowPrize : TPressKind::ShowField;
    return next;
}

TNextPress TDrawSession::NextDraw() const
{
    TNextPress next;
    if (load_.Prizes && load_.Prizes->Exhausted()) {
        next.Kind = TPressKind::AllPrizesGiven;
    } else if (load_.Refused || !pool_.Entries().AnyWithFields()) {
        // Blank entries alone would be taken by the draw and show nothing.
        next.Kind = TPressKind::NothingToDraw;
    } else {
        next.Kind = TPressKind::Draw;
        if (load_.Prizes)
            next.Prize = load_.Prizes->Next();
        if (next.Prize) {
            // A batch's voided cards are drawn again first, into their places;
            // their prizes, given back, are the next ones.
            const std::uint32_t voided = load_.Batch && load_.Voidable && load_.Batch->Tier == next.Prize->Tier
                ? load_.Batch->VoidedCards()
                : 0;
            if (voided > 0) {
                next.Cards = voided;
                next.Refill = true;
            } else if (next.Prize->PerPress > 1) {
                // With 5 to a press and 3 left in the tier, the press draws 3 cards. A tier's last
                // single prize still comes as a card, with Cards at 1.
                next.Cards = std::min(next.Prize->PerPress, load_.Prizes->Remaining(next.Prize->Tier));
            }
        }
    }
    return next;
}

std::optional<TStagePlace> TDrawSession::ShowNextPlace()
{
    TOnStage& stage = load_.Stage;
    if (stage.Shown >= stage.Places.Count)
        return std::nullopt;
    return stage.Places.At[static_cast<std::size_t>(stage.Shown++)];
}

// The fields as the audience sees them, before the first one fades in.
void TDrawSession::RecordDrawn()
{
    // Only the entry's own shown fields are kept, so in a prize draw its fourth field is left out.
    // Prize and Position stay empty without a slot.
    const pool::TDrawnEntry& drawn = pool_.Drawn();
    TWinner& entry = load_.Winners.emplace_back();
    entry.Order = load_.Order;
    entry.Line = static_cast<long long>(drawn.Line);
    entry.Shown.reserve(static_cast<std::size_t>(load_.Stage.Places.OwnFields));
    for (int i = 0; i < load_.Stage.Places.OwnFields; ++i)
        entry.Shown.push_back(Text(drawn.Fields.Bytes(i), drawn.Encoding));
    if (const std::optional<pool::TPrizeSlot>& slot = load_.Stage.Slot) {
        entry.Prize = PrizeText(slot->Tier);
        entry.Position = slot->Position();
    }
    record_.Append(drawn.Line, entry.Shown, entry.Prize);
}

} // namespace draw
