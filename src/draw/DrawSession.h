// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/EntryPool.h"
#include "pool/PrizeList.h"
#include "record/Record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

constexpr int ShownFields = pool::ShownFields;

// The rule of a draw: entries are taken at random until one with fields
// comes up; blank entries (empty lines) are used up on the way, never shown.
// False when the pool runs out first. Anything that replays a draw must draw
// through here to take the same entries.
bool DrawShowable(pool::TEntryPool& pool);

// How field and prize bytes are written to the record as UTF-8.
using TFieldText = std::function<std::string(std::string_view bytes, pool::TCodePage codePage)>;

// What a session tells its observers.
enum class TDrawEvent {
    Loaded, // a load or resume filled the pool; nothing is drawn yet
    Drawn,  // an entry with fields was drawn: LastEntry() holds it; or a press's batch: Batch()
    Voided, // the entry drawn last, or a card of the batch, was voided: nothing of it is to be shown
    Blanked, // the stage went black or came back: Blanked() says which
    Chosen,  // a card of the batch was chosen for a void, or none: ChosenCard()
};

// Who one draw of this load (or of the draw resumed) picked, and for what;
// a winner voided since stays in the list, marked.
struct TWinner {
    long long Order = 0;            // 1-based, as the record numbers it
    long long Line = 0;             // 1-based line of the data file
    std::vector<std::string> Shown; // the fields as shown (up to four), UTF-8
    std::string Prize;              // UTF-8 prize text; empty without a prize list
    std::string Position;           // "3/10" within its tier; empty without a prize list
    bool Voided = false;
};

// A field as the stage shows it: its bytes and how to decode them.
struct TStageField {
    std::string_view Bytes;
    pool::TCodePage Encoding = pool::TCodePage::Utf8;
};

// One place of the stage and what an entry puts there.
struct TStagePlace {
    static constexpr int Prize = -1;
    int Place = 0; // 0 to ShownFields - 1, top down: its size and colour go by it
    int Field = 0; // the entry's own field shown there, or Prize
    bool IsPrize() const { return Field == Prize; }
};

// The places an entry fills on the stage, in the order the presses show them.
struct TStagePlaces {
    std::array<TStagePlace, ShownFields> At {};
    int Count = 0;
    // The first places, holding the entry's own fields: what the record keeps.
    int OwnFields = 0;
    const TStagePlace* begin() const { return At.data(); }
    const TStagePlace* end() const { return At.data() + Count; }
};

// Where the stage shows an entry of `fieldCount` fields: its own fields in
// file order, one to a place, and in a prize draw the prize in the fourth
// place, never the entry's own fourth field.
TStagePlaces PlaceEntry(long long fieldCount, bool prizeDraw);

// What the next press of the draw key does.
enum class TPressKind {
    Unblank,        // the stage is black: the press only brings it back, so nobody misses a reveal
    ShowField,      // shows the next field of the entry drawn last
    ShowPrize,      // shows the prize it was drawn for
    Draw,           // draws the next entry
    NothingToDraw,  // no entry with fields is left, or the load was refused
    AllPrizesGiven, // every prize of the list is given
};

struct TNextPress {
    TPressKind Kind = TPressKind::NothingToDraw;
    TStagePlace Place;                     // ShowField, ShowPrize: where it goes
    std::optional<pool::TPrizeSlot> Prize; // Draw in a prize draw: what the entry is drawn for
    // Draw of a tier drawn several at a press: how many winners the press
    // draws at most, each shown whole on a card of its own; 0 for one entry
    // shown field by field.
    std::uint32_t Cards = 0;
    // Draw: the press draws into the places of the batch's voided cards,
    // the other cards staying as they are.
    bool Refill = false;
};

// A winner's card among those one press drew together.
struct TCard {
    std::size_t Winner = 0; // index into Winners()
    bool Voided = false;    // voided since: the next press draws into its place
};

// The winners of a tier drawn several at a press, on the stage together as
// cards numbered from 1 in the order drawn.
struct TBatch {
    std::size_t Tier = 0;
    std::vector<TCard> Cards;
    // The cards the last press filled: all of them, or those it drew anew.
    std::vector<std::size_t> Filled;
    std::uint32_t VoidedCards() const;
};

// How a session draws and records.
struct TSessionOptions {
    record::TRecordOptions Record {};
    // How a field's bytes are written to the record as UTF-8; the bytes as
    // they are when unset, which suits UTF-8 files only.
    TFieldText FieldText {};
};

class TDrawSession;

// Keeps one observer of a session hooked up for as long as it lives; either
// may go first.
class TObservation {
public:
    TObservation() = default;
    TObservation(TObservation&&) noexcept = default;
    TObservation& operator=(TObservation&& other) noexcept;
    ~TObservation();

private:
    friend class TDrawSession;
    struct TList;
    TObservation(const std::shared_ptr<TList>& list, int id) : list_(list), id_(id) {}
    void Reset();

    std::weak_ptr<TList> list_;
    int id_ = 0;
};

// One draw: the pool of the loaded file, the entry drawn last and how much
// of it the stage shows, the record of the draws and the rules for loading,
// resuming, drawing and voiding. Whatever shows the draw (the stage, the
// console) or checks it (--verify) asks here and keeps no rule of its own.
class TDrawSession {
public:
    explicit TDrawSession(TSessionOptions options = {});
    ~TDrawSession();
    TDrawSession(const TDrawSession&) = delete;
    TDrawSession& operator=(const TDrawSession&) = delete;

    const pool::TEntryPool& Pool() const { return pool_; }
    // The entry drawn last, all its fields; Line 0 since the load. A blank
    // entry taken on the way to an empty pool shows here without fields.
    const pool::TDrawnEntry& LastEntry() const { return pool_.Drawn(); }
    const record::TRecordWriter& Record() const { return record_; }
    void Seed(std::uint32_t seed) { pool_.Seed(seed); }
    // Where a replay sets the generator back to a state a record noted.
    void SetGeneratorState(std::uint64_t state) { pool_.SetGeneratorState(state); }

    // Each call is observed until the observation returned goes away.
    [[nodiscard]] TObservation Observe(std::function<void(TDrawEvent)> observer);

    // Loads a data file and its prize list, if there is one beside it, and
    // starts a new record of the draws from them. On a failed load the pool
    // is empty and the entry drawn last stays. A broken prize list throws
    // pool::TPrizeListError after the file is loaded, and nothing can be drawn
    // until a load succeeds.
    void Load(const std::string& fileName);
    // Loads the data file a record names (the newest record when the path is
    // empty) and its prize list, leaves out the entries it lists, goes on at
    // the next prize and records further draws in it. Throws
    // record::TRecordError, or pool::TPrizeListError for a broken list; either
    // way nothing can be drawn after.
    void Resume(const std::string& recordPath);
    // Takes up the draw of a record read already as Resume does, without
    // writing to it: what a replay of the record starts each stretch from.
    void TakeUp(const record::TRecord& drawn);
    // Draws the next entry to show, for the next prize if there is a prize
    // list, and records it; false when none is left or every prize is given.
    // Blank entries met on the way are used up, the last ones too.
    bool Draw();
    // The press of a tier drawn several at a press: draws the batch (or what
    // is left of the tier), or a winner into each voided card's place, every
    // one recorded before this returns. Otherwise as Draw(). False when
    // nothing was drawn.
    bool DrawPress();
    // The batch on the stage; null when the stage shows one entry or none.
    const TBatch* Batch() const { return load_.Batch ? &*load_.Batch : nullptr; }
    // Whether a card of the batch (0-based) stands, in the record being written.
    bool CanVoidCard(std::size_t card) const;
    // The card a void takes back while a batch is on the stage: chosen by
    // its number, and forgotten at the next press, void or load.
    void ChooseCard(std::optional<std::size_t> card);
    std::optional<std::size_t> ChosenCard() const { return load_.Chosen; }
    // Takes back the draw of one card: recorded as Void() records, its prize
    // goes to the next press, which draws into its place. Does nothing when
    // !CanVoidCard(card).
    void VoidCard(std::size_t card);

    // The data file of the last load or resume, as an absolute path; empty before.
    const std::string& DataFile() const { return load_.DataFile; }

    // This load's winners, oldest first, voided ones too; after a resume,
    // those read back as well.
    const std::vector<TWinner>& Winners() const { return load_.Winners; }
    // Loads and resumes so far. A draw only adds to Winners() and a void
    // only marks its last one; a view that keeps its own copy of the list
    // starts afresh when this changes.
    std::uint64_t LoadCount() const { return loadCount_; }
    // Null without a prize list.
    const pool::TPrizeList* PrizeList() const { return load_.PrizeList ? &*load_.PrizeList : nullptr; }
    // The prize cursor; null without a prize list.
    const pool::TPrizeSequence* Prizes() const { return load_.Prizes ? &*load_.Prizes : nullptr; }
    // A tier's prize as UTF-8, decoded as the options' FieldText decodes fields.
    std::string PrizeText(std::size_t tier) const;
    // Whether the next draw shows an entry: false when no entry with fields is
    // left, every prize is given, or the load was refused (a broken or
    // changed prize list).
    bool CanDraw() const;
    // The entry drawn last stands, and the record it went into is still the
    // one being written; with a batch on the stage, the card chosen stands.
    bool CanVoid() const;
    // Takes back the draw of the entry drawn last: it stays out of the pool,
    // the void is recorded and its prize goes to the next draw. With a batch
    // on the stage, the chosen card's, as VoidCard does. Does nothing when
    // !CanVoid().
    void Void();

    // The entry drawn last is the stage's: drawn since the load and not
    // voided. A blank entry taken last is too, with nothing to show.
    bool OnStage() const { return load_.Stage.Present; }
    // Its places, in the order they are shown; none when !OnStage().
    const TStagePlaces& Places() const { return load_.Stage.Places; }
    // How many of its places the presses have shown.
    int Shown() const { return load_.Stage.Shown; }
    // What one of its places shows.
    TStageField PlaceText(const TStagePlace& place) const;
    // The draw of the entry drawn last while it stands: on the stage and
    // drawn with fields. Null otherwise, after a resume too.
    const TWinner* Standing() const { return load_.Stage.Standing ? &load_.Winners.back() : nullptr; }
    // Whether the entry on the stage shows every place it fills.
    bool Whole() const { return load_.Stage.Present && load_.Stage.Shown >= load_.Stage.Places.Count; }
    // Whether a new size for the stage shows the bare backdrop: nothing is
    // on it since the start, a load or a void, or the entry's fourth place,
    // the largest, has been shown. An entry partly shown keeps its places.
    bool ResizeClears() const;

    // Whether the stage is black (the presenter remote's "hide" key). Every
    // command but the draw key works underneath and leaves it black; loads
    // and voids too.
    bool Blanked() const { return blanked_; }
    void SetBlanked(bool blanked);

    // What the next press of the draw key does: bring a black stage back,
    // show the next place, or what NextDraw() says. Everything that presses
    // or tells what a press will do asks here.
    TNextPress NextPress() const;
    // What the next draw does: draw for which prize, or why nothing.
    TNextPress NextDraw() const;
    // Counts the next place shown, for the press that shows it; none when
    // every place is shown already.
    std::optional<TStagePlace> ShowNextPlace();

private:
    friend struct TDrawSessionTestHook; // tests fill the pool without a file

    // The entry drawn last as the stage has it. A draw, a void and a load
    // each replace it whole.
    struct TOnStage {
        bool Present = false;                    // drawn since the load, not voided
        bool Standing = false;                   // drawn with fields: its draw is Winners.back()
        std::optional<pool::TPrizeSlot> Slot {}; // the prize it was drawn for
        TStagePlaces Places {};
        int Shown = 0;
    };

    // Everything a load or resume starts afresh. Forget() replaces it whole,
    // so nothing of the load before can linger.
    struct TLoadState {
        std::string DataFile;
        std::optional<pool::TPrizeList> PrizeList;
        std::optional<pool::TPrizeSequence> Prizes;
        std::vector<TWinner> Winners;
        long long Order = 0;   // draws in the record so far, resumed ones too
        bool Refused = false;  // the prize list was broken or changed
        bool Voidable = false; // the record of the entry drawn last is still being written
        TOnStage Stage;
        std::optional<TBatch> Batch; // in place of Stage while a batch is shown
        std::optional<std::size_t> Chosen; // the batch's card a void takes back
    };

    void Announce(TDrawEvent event);
    void Forget();
    void LoadPrizesBeside(const std::string& dataFile);
    void TakeUpFrom(const record::TRecord& drawn);
    void RecordDrawn();
    bool DrawCard(bool inBatch);
    void ReadBack(const record::TRecord& drawn);

    // The bytes as they are when the options have no FieldText.
    std::string Text(std::string_view bytes, pool::TCodePage codePage) const;

    const TFieldText fieldText_;
    std::uint64_t loadCount_ = 0;
    bool blanked_ = false;
    pool::TEntryPool pool_;
    record::TRecordWriter record_;
    std::shared_ptr<TObservation::TList> observers_;
    TLoadState load_;
};

} // namespace draw
