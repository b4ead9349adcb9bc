#include "pool/EntryPool.h"

#include "pool/FieldSplitter.h"

namespace pool {

void TEntryPool::Load(const std::string& fileName, const ReadFunction& read)
{
    Entries.Clear();
    Entries = TEntryList::FromFile(ReadDataFile(fileName, read));
    Fields.Clear();
}

bool TEntryPool::Draw()
{
    const long long n = Entries.Count();
    if (n == 0)
        return false;
    const long long index = static_cast<long long>(Random.Next() % static_cast<std::uint64_t>(n));
    Fields.Assign(SplitFields(Entries.Take(index), Entries.Encoding()));
    FieldsEncoding = Entries.Encoding();
    return true;
}

} // namespace pool
