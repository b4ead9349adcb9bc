// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryPool.h"

namespace pool {

void TEntryPool::Load(const std::string& fileName, const TReadFunction& read)
{
    // The entry drawn last views its line in the text the load reads over.
    drawn_.Fields.Keep();
    entries_.Load(fileName, read);
    drawn_ = TDrawnEntry{};
    fileSize_ = entries_.FileSize();
    fingerprint_ = entries_.Fingerprint();
}

bool TEntryPool::Draw()
{
    const long long n = entries_.Count();
    if (n == 0)
        return false;
    const long long index = static_cast<long long>(random_.Next() % static_cast<std::uint64_t>(n));
    std::size_t line = 0;
    drawn_.Fields = TFieldList(entries_.Take(index, &line), entries_.Encoding());
    drawn_.Encoding = entries_.Encoding();
    drawn_.Line = static_cast<std::uint64_t>(line) + 1;
    return true;
}

void TEntryPool::Clear()
{
    drawn_.Fields.Keep();
    entries_.Clear();
}

bool TEntryPool::RemoveLine(std::uint64_t lineNumber)
{
    return lineNumber >= 1 && entries_.RemoveLine(static_cast<std::size_t>(lineNumber - 1));
}

} // namespace pool
