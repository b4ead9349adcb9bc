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

void TEntryPool::Load(const std::string& fileName, const ReadFunction& read)
{
    Entries.Clear();
    FileBytes file = ReadDataFile(fileName, read);
    const TFingerprint fingerprint = TFingerprint::Of(file.Data.get(), file.Size);
    const std::uint64_t fileSize = file.FileSize;
    Entries = TEntryList::FromFile(std::move(file));
    Fields.Clear();
    FileSize = fileSize;
    Fingerprint = fingerprint;
    DrawnLine = 0;
}

bool TEntryPool::Draw()
{
    const long long n = Entries.Count();
    if (n == 0)
        return false;
    const long long index = static_cast<long long>(Random.Next() % static_cast<std::uint64_t>(n));
    std::size_t line = 0;
    Fields.Assign(SplitFields(Entries.Take(index, &line), Entries.Encoding()));
    FieldsEncoding = Entries.Encoding();
    DrawnLine = static_cast<std::uint64_t>(line) + 1;
    return true;
}

bool TEntryPool::RemoveLine(std::uint64_t lineNumber)
{
    return lineNumber >= 1 && Entries.RemoveLine(static_cast<std::size_t>(lineNumber - 1));
}

} // namespace pool
