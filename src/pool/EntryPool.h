// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "pool/EntryList.h"
#include "pool/FieldList.h"
#include "pool/FileReader.h"
#include "pool/Fingerprint.h"
#include "pool/Random.h"

#include <cstdint>
#include <string>

namespace pool {

// The entry drawn last, as one value: where it came from and its fields.
struct TDrawnEntry {
    std::uint64_t Line = 0; // 1-based line number in the file; 0 before a draw
    TFieldList Fields;
    TCodePage Encoding = TCodePage::Utf8; // how the fields' bytes are shown
};

// The entries of the loaded file not drawn yet, the entry drawn last and the
// generator that picks them.
class TEntryPool {
public:
    const TEntryList& Entries() const { return entries_; }
    const TDrawnEntry& Drawn() const { return drawn_; }
    const TFieldList& Fields() const { return drawn_.Fields; }
    TCodePage FieldsEncoding() const { return drawn_.Encoding; }
    void Seed(std::uint32_t seed) { random_.Seed(seed); }
    // The generator's whole state: a record notes it where a stretch of
    // drawing starts, and a replay sets it back.
    std::uint64_t GeneratorState() const { return random_.State(); }
    void SetGeneratorState(std::uint64_t state) { random_.SetState(state); }

    // What was loaded last: the file's size and the fingerprint of its bytes.
    std::uint64_t FileSize() const { return fileSize_; }
    const TFingerprint& Fingerprint() const { return fingerprint_; }
    std::uint64_t DrawnLine() const { return drawn_.Line; }

    // Empties the pool, then fills it from the file. On failure the pool stays
    // empty and the entry drawn last is kept; on success it is forgotten.
    void Load(const std::string& fileName, const TReadFunction& read = {});
    // Takes one entry at random into Fields; false when the pool is empty.
    bool Draw();
    // Takes the entry on a 1-based line out of the pool without drawing it;
    // false when the file has no such line or it is out already.
    bool RemoveLine(std::uint64_t lineNumber);
    // Empties the pool, keeping the fields shown.
    void Clear();

private:
    friend struct TEntryPoolTestHook; // tests fill a pool without a file

    TEntryList entries_;
    TDrawnEntry drawn_;
    TRandom random_;
    std::uint64_t fileSize_ = 0;
    TFingerprint fingerprint_;
};

} // namespace pool
