#pragma once

#include "pool/EntryList.h"
#include "pool/FileReader.h"
#include "pool/Random.h"
#include "pool/StringList.h"

#include <string>

namespace pool {

// The entries of the loaded file not drawn yet, the fields of the entry drawn
// last and the generator that picks them.
class TEntryPool {
public:
    TEntryList Entries;
    TStringList Fields;
    CodePage FieldsEncoding = CodePage::Utf8; // how the fields' bytes are shown
    TRandom Random;

    // Empties the pool, then fills it from the file. On failure the pool stays
    // empty and the fields are kept; on success the fields are emptied.
    void Load(const std::string& fileName, const ReadFunction& read = {});
    // Takes one entry at random into Fields; false when the pool is empty.
    bool Draw();
};

} // namespace pool
