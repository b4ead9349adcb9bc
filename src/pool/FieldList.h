// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/FieldSplitter.h"
#include "pool/TextEncoding.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// Fields of an entry the stage shows, and so the record keeps.
constexpr int ShownFields = 4;

// The fields of one entry, split only as far as they are asked for: a line of
// millions of fields, or one field of ten megabytes, costs a press no more
// than the few fields it shows. Reads outside the list are TListIndexError.
class TFieldList {
public:
    TFieldList() = default;
    // Views the entry's bytes: they must stay as they are for as long as the
    // list lives, or until Keep().
    TFieldList(std::string_view entry, TCodePage codePage);
    // A copy keeps a copy of the bytes.
    TFieldList(const TFieldList& other);
    TFieldList& operator=(const TFieldList& other);
    TFieldList(TFieldList&& other) noexcept;
    TFieldList& operator=(TFieldList&& other) noexcept;
    ~TFieldList();

    // Every field, counted once without copying any.
    long long Count() const;
    // The number of fields, looking no further than the first `most`.
    long long CountUpTo(long long most) const;
    // The field as a string; kept while the list lives.
    const std::string& At(long long index) const;
    // The same bytes, without a copy where the entry holds them as they are.
    std::string_view Bytes(long long index) const;
    TCodePage Encoding() const { return codePage_; }

    // Copies the entry's bytes into the list, so that it no longer views them.
    void Keep();

private:
    bool SplitTo(long long index) const;
    void CheckIndex(long long index) const;

    std::string kept_;
    bool keeps_ = false; // entry_ views kept_
    std::string_view entry_;
    TCodePage codePage_ = TCodePage::Utf8;
    // Splitting goes on from where it stopped; the fields split so far.
    mutable TFieldCursor cursor_;
    mutable std::vector<TFieldSpan> spans_;
    mutable bool split_ = false; // the cursor has passed the last field
    mutable long long count_ = -1;
    // At's strings, from the first field on; each stays where it is.
    mutable std::vector<std::unique_ptr<std::string>> texts_;
};

} // namespace pool
