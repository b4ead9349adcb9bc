#include "pool/StringList.h"

#include "pool/Errors.h"

namespace pool {

const std::string& TStringList::At(long long index) const
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    return items_[static_cast<std::size_t>(index)];
}

void TStringList::Delete(long long index)
{
    if (index < 0 || index >= Count())
        throw ListIndexError(index);
    items_.erase(items_.begin() + index);
}

} // namespace pool
