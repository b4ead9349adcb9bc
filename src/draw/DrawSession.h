// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/EntryPool.h"
#include "pool/PrizeList.h"
#include "record/Record.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace draw {

// Fields of an entry the stage shows, and so the record keeps.
constexpr int ShownFields = 4;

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
    Drawn,  // an entry with fields was drawn: Drawn() holds it
    Voided, // the entry drawn last was voided: nothing of it is to be shown
};

// One draw of this load (or of the draw resumed), oldest first.
struct TDrawn {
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

// One draw: the pool of the loaded file, the entry drawn last, the record of
// the draws and the rules for loading, resuming and drawing. Whatever shows
// the draw (the stage, another window) observes it; nothing here knows them.
class TDrawSession {
public:
    TDrawSession();
    ~TDrawSession();
    TDrawSession(const TDrawSession&) = delete;
    TDrawSession& operator=(const TDrawSession&) = delete;

    const pool::TEntryPool& Pool() const { return pool_; }
    // The entry drawn last; Line 0 since the load. A blank entry taken on the
    // way to an empty pool shows here as an entry without fields.
    const pool::TDrawnEntry& Drawn() const { return pool_.Drawn(); }
    record::TRecordWriter& Record() { return record_; }
    const record::TRecordWriter& Record() const { return record_; }
    void Seed(std::uint32_t seed) { pool_.Seed(seed); }

    // How a field's bytes are written to the record as UTF-8; the bytes as
    // they are when unset, which suits UTF-8 files only.
    TFieldText FieldText;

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
    // Draws the next entry to show, for the next prize if there is a prize
    // list, and records it; false when none is left or every prize is given.
    bool Draw();

    // This load's draws; after a resume, those read back too.
    const std::vector<TDrawn>& Draws() const { return draws_; }
    // Null without a prize list.
    const pool::TPrizeList* PrizeList() const { return prizeList_ ? &*prizeList_ : nullptr; }
    // The prize cursor; null without a prize list.
    const pool::TPrizeSequence* Prizes() const { return prizes_ ? &*prizes_ : nullptr; }
    // A tier's prize as UTF-8, decoded as FieldText decodes fields.
    std::string PrizeText(std::size_t tier) const;
    // False when the pool is empty, every prize is given, or the load was
    // refused (a broken or changed prize list).
    bool CanDraw() const;
    // An entry is drawn and not voided yet, and nothing has been drawn since.
    bool CanVoid() const { return voidable_; }
    // Takes back the draw of the entry drawn last: it stays out of the pool,
    // the void is recorded and its prize goes to the next draw. Does nothing
    // when !CanVoid().
    void Void();

    // Field `index` (0-based) of what the stage shows for the entry drawn
    // last: its own fields and, in a prize draw, the prize as the fourth;
    // none once it is voided.
    std::optional<TStageField> StageField(int index) const;
    // The first index from `from` on with a field to show; -1 when none.
    int NextStageField(int from) const;

private:
    friend struct TDrawSessionTestHook; // tests fill the pool without a file

    void Announce(TDrawEvent event);
    void Forget();
    void LoadPrizesBeside(const std::string& dataFile);
    void RecordDrawn(const std::optional<pool::TPrizeSlot>& slot);
    void ReadBack(const record::TRecord& drawn);

    pool::TEntryPool pool_;
    record::TRecordWriter record_;
    std::shared_ptr<TObservation::TList> observers_;
    std::vector<std::string> shown_; // reused for each row of the record
    std::optional<pool::TPrizeList> prizeList_;
    std::optional<pool::TPrizeSequence> prizes_;
    // The prize of the entry drawn last, while the stage may show it.
    std::optional<pool::TPrizeSlot> slot_;
    std::vector<TDrawn> draws_;
    long long order_ = 0;   // draws in the record so far, resumed ones too
    bool refused_ = false;  // the last load's prize list was broken or changed
    bool voidable_ = false;
    bool voided_ = false; // the entry drawn last was voided: nothing of it is shown
};

} // namespace draw
