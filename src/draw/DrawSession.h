// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/EntryPool.h"
#include "record/Record.h"

#include <cstdint>
#include <functional>
#include <memory>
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

// What a session tells its observers.
enum class TDrawEvent {
    Loaded, // a load or resume filled the pool; nothing is drawn yet
    Drawn,  // an entry with fields was drawn: Drawn() holds it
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
    struct List;
    TObservation(const std::shared_ptr<List>& list, int id) : list_(list), id_(id) {}
    void Reset();

    std::weak_ptr<List> list_;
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
    std::function<std::string(std::string_view bytes, pool::CodePage codePage)> FieldText;

    // Each call is observed until the observation returned goes away.
    [[nodiscard]] TObservation Observe(std::function<void(TDrawEvent)> observer);

    // Loads a data file and starts a new record of the draws from it. On a
    // failed load the pool is empty and the entry drawn last stays.
    void Load(const std::string& fileName);
    // Loads the data file a record names (the newest record when the path is
    // empty), leaves out the entries it lists and records further draws in
    // it. Throws record::RecordError.
    void Resume(const std::string& recordPath);
    // Draws the next entry to show and records it; false when none is left.
    // A prize cursor or a void would keep their state beside this.
    bool Draw();

private:
    friend struct TDrawSessionTestHook; // tests fill the pool without a file

    void Announce(TDrawEvent event);
    void RecordDrawn();

    pool::TEntryPool pool_;
    record::TRecordWriter record_;
    std::shared_ptr<TObservation::List> observers_;
    std::vector<std::string> shown_; // reused for each row of the record
};

} // namespace draw
