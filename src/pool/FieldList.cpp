// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/FieldList.h"

#include "pool/Errors.h"

#include <algorithm>
#include <utility>

namespace pool {

// Splits an entry lazily: SplitTo runs the cursor and stores spans until the asked index exists or
// the entry ends, and At, Bytes and CountUpTo rely on it. Spans are offsets into entry_, so they
// still hold after Keep or a copy puts the bytes in kept_. Const reads fill these caches, so
// threads sharing a list need a lock.
TFieldList::TFieldList(std::string_view entry, TCodePage codePage) : entry_(entry), codePage_(codePage) {}

TFieldList::TFieldList(const TFieldList& other)
{
    *this = other;
}

TFieldList& TFieldList::operator=(const TFieldList& other)
{
    if (this == &other)
        return *this;
    kept_.assign(other.entry_);
    entry_ = kept_;
    keeps_ = true;
    codePage_ = other.codePage_;
    cursor_ = other.cursor_;
    spans_ = other.spans_;
    split_ = other.split_;
    count_ = other.count_;
    texts_.clear();
    for (const std::unique_ptr<std::string>& text : other.texts_)
        texts_.push_back(std::make_unique<std::string>(*text));
    return *this;
}

TFieldList::TFieldList(TFieldList&& other) noexcept
{
    *this = std::move(other);
}

TFieldList& TFieldList::operator=(TFieldList&& other) noexcept
{
    if (this == &other)
        return *this;
    // A kept entry moves with its string, which may move its bytes.
    keeps_ = std::exchange(other.keeps_, false);
    kept_ = std::move(other.kept_);
    entry_ = keeps_ ? std::string_view(kept_) : other.entry_;
    codePage_ = other.codePage_;
    cursor_ = std::exchange(other.cursor_, TFieldCursor());
    spans_ = std::move(other.spans_);
    split_ = std::exchange(other.split_, false);
    count_ = std::exchange(other.count_, -1);
    texts_ = std::move(other.texts_);
    other.kept_.clear();
    other.entry_ = {};
    other.spans_.clear();
    other.texts_.clear();
    return *this;
}

TFieldList::~TFieldList() = default;

void TFieldList::Keep()
{
    if (keeps_)
        return;
    kept_.assign(entry_);
    entry_ = kept_;
    keeps_ = true;
}

bool TFieldList::SplitTo(long long index) const
{
    TFieldSpan span;
    // For a,b,c and index 1 this stops after two spans; for index 9 it stores three, then the
    // failed Next sets split_.
    while (static_cast<long long>(spans_.size()) <= index && !split_) {
        if (cursor_.Next(entry_, codePage_, span))
            spans_.push_back(span);
        else
            split_ = true;
    }
    return index < static_cast<long long>(spans_.size());
}

long long TFieldList::CountUpTo(long long most) const
{
    if (most <= 0)
        return 0;
    SplitTo(most - 1);
    return std::min(most, static_cast<long long>(spans_.size()));
}

long long TFieldList::Count() const
{
    // A finished split already knows the total; otherwise CountFields scans the entry and leaves
    // spans_ as it is.
    if (count_ < 0)
        count_ = split_ ? static_cast<long long>(spans_.size()) : CountFields(entry_, codePage_);
    return count_;
}

void TFieldList::CheckIndex(long long index) const
{
    // The sign is tested first because SplitTo(-1) would return true.
    if (index < 0 || !SplitTo(index))
        throw TListIndexError(index);
}

const std::string& TFieldList::At(long long index) const
{
    CheckIndex(index);
    // Strings are made in field order, so the first At(3) makes four. The vector may grow, but
    // references handed out stay valid because it holds pointers.
    while (static_cast<long long>(texts_.size()) <= index) {
        const TFieldSpan& span = spans_[texts_.size()];
        texts_.push_back(std::make_unique<std::string>(TFieldCursor::Text(entry_, span, codePage_)));
    }
    return *texts_[static_cast<std::size_t>(index)];
}

std::string_view TFieldList::Bytes(long long index) const
{
    CheckIndex(index);
    const TFieldSpan& span = spans_[static_cast<std::size_t>(index)];
    // The field "a""b" has the span a""b but the text a"b, so the view must be of the string At
    // stores.
    if (span.Doubled)
        return At(index);
    return entry_.substr(span.Start, span.Length);
}

} // namespace pool
