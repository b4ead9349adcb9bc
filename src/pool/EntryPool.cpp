// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/EntryPool.h"

#include "pool/FieldSplitter.h"

#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#endif

namespace pool {

TFingerprint TFingerprint::Of(const void* data, std::size_t size)
{
    // On x86 the library picks AVX2 or AVX-512 at run time where the
    // processor has them: twice as fast as the baseline on a big file.
#if defined(__x86_64__) || defined(__i386__)
    const XXH128_hash_t hash = XXH3_128bits_dispatch(data, size);
#else
    const XXH128_hash_t hash = XXH3_128bits(data, size);
#endif
    return TFingerprint{hash.high64, hash.low64};
}

std::string TFingerprint::Hex() const
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        hex[static_cast<std::size_t>(15 - i)] = Digits[(High >> (4 * i)) & 0xF];
        hex[static_cast<std::size_t>(31 - i)] = Digits[(Low >> (4 * i)) & 0xF];
    }
    return hex;
}

void TEntryPool::Load(const std::string& fileName, const TReadFunction& read)
{
    entries_.Clear();
    TFileBytes file = ReadDataFile(fileName, read);
    const TFingerprint fingerprint = TFingerprint::Of(file.Data.get(), file.Size);
    const std::uint64_t fileSize = file.FileSize;
    entries_ = TEntryList::FromFile(std::move(file));
    drawn_ = TDrawnEntry{};
    fileSize_ = fileSize;
    fingerprint_ = fingerprint;
}

bool TEntryPool::Draw()
{
    const long long n = entries_.Count();
    if (n == 0)
        return false;
    const long long index = static_cast<long long>(random_.Next() % static_cast<std::uint64_t>(n));
    std::size_t line = 0;
    drawn_.Fields.Assign(SplitFields(entries_.Take(index, &line), entries_.Encoding()));
    drawn_.Encoding = entries_.Encoding();
    drawn_.Line = static_cast<std::uint64_t>(line) + 1;
    return true;
}

bool TEntryPool::RemoveLine(std::uint64_t lineNumber)
{
    return lineNumber >= 1 && entries_.RemoveLine(static_cast<std::size_t>(lineNumber - 1));
}

} // namespace pool
