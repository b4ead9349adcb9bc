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

struct TObservation::List {
    struct Item {
        int Id;
        std::function<void(TDrawEvent)> Observer;
    };
    std::vector<Item> Items;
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
    if (const std::shared_ptr<List> list = list_.lock())
        std::erase_if(list->Items, [this](const List::Item& item) { return item.Id == id_; });
    list_.reset();
}

TDrawSession::TDrawSession() : observers_(std::make_shared<TObservation::List>()) {}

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
    const std::vector<TObservation::List::Item> items = observers_->Items;
    for (const TObservation::List::Item& item : items)
        item.Observer(event);
}

void TDrawSession::Load(const std::string& fileName)
{
    record_.Stop();
    pool_.Load(fileName);
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(fileName, error);
    record_.Start({(error ? std::filesystem::path(fileName) : path.lexically_normal()).string(), pool_.FileSize(),
        pool_.Fingerprint().Hex()});
    Announce(TDrawEvent::Loaded);
}

void TDrawSession::Resume(const std::string& recordPath)
{
    record_.Stop();
    const std::string path = recordPath.empty() ? record::NewestRecord(record_.Folder) : recordPath;
    if (path.empty())
        throw record::RecordError(record::NoRecordMessage());
    const record::TRecord drawn = record::ReadRecord(path);
    try {
        pool_.Load(drawn.Source.DataFile);
    } catch (const pool::FileOpenError&) {
        throw record::RecordError(record::DataFileMissingMessage(drawn.Source.DataFile));
    }
    // The file is loaded either way; a changed one leaves the pool empty.
    try {
        record::TakeOutDrawn(pool_, drawn);
    } catch (...) {
        Announce(TDrawEvent::Loaded);
        throw;
    }
    record_.Continue(path, drawn);
    Announce(TDrawEvent::Loaded);
}

bool TDrawSession::Draw()
{
    if (!DrawShowable(pool_))
        return false;
    RecordDrawn();
    Announce(TDrawEvent::Drawn);
    return true;
}

// The fields as the audience sees them, before the first one fades in.
void TDrawSession::RecordDrawn()
{
    if (!record_.Writing())
        return;
    const pool::TDrawnEntry& drawn = pool_.Drawn();
    const long long count = std::min<long long>(drawn.Fields.Count(), ShownFields);
    shown_.clear();
    for (long long i = 0; i < count; ++i)
        shown_.push_back(FieldText ? FieldText(drawn.Fields.At(i), drawn.Encoding) : drawn.Fields.At(i));
    record_.Append(drawn.Line, shown_);
}

} // namespace draw
