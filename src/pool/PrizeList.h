// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/EntryPool.h"
#include "pool/Errors.h"
#include "pool/FileReader.h"
#include "pool/TextEncoding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool {

// A prize list that cannot be read or breaks its rules. The message names the
// file and, for a broken line, the line; both are also kept for the caller.
class TPrizeListError : public TError {
public:
    // The message's arguments are the file and, when not 0, the line.
    TPrizeListError(TMessageKind kind, std::string fileName, std::size_t line);
    const std::string& FileName() const { return fileName_; }
    // 1-based line of the file, 0 when the file as a whole is at fault.
    std::size_t Line() const { return line_; }

private:
    std::string fileName_;
    std::size_t line_;
};

// One line of a prize list: that many of one prize, drawn so many at a press.
struct TPrizeTier {
    std::uint32_t Count = 0;
    // "50/10": ten winners at a press; one, drawn field by field, without it.
    std::uint32_t PerPress = 1;
    // The prize as the file spells it, in the list's encoding.
    std::string Text;
    std::size_t Line = 0; // 1-based line of the file
};

// The prizes of a draw, in the order they are drawn for: one line per tier,
// "count,prize" or "count/per press,prize", top down. Lines, fields, quotes and encoding are read as in
// a data file; blank lines are skipped.
class TPrizeList {
public:
    // The list beside a data file: prizes.csv in the same folder.
    static std::string PathBeside(const std::string& dataFile);

    // The list beside a data file, or none when nothing is there by that
    // name. A list that is there but cannot be read or is broken throws.
    static std::optional<TPrizeList> LoadBeside(const std::string& dataFile, const TReadFunction& read = {});
    // Throws TPrizeListError naming the file (and line).
    static TPrizeList Load(const std::string& fileName, const TReadFunction& read = {});
    // The rules alone, for bytes already read; fileName is for the messages.
    static TPrizeList Parse(std::string_view bytes, const std::string& fileName);

    const std::vector<TPrizeTier>& Tiers() const { return tiers_; }
    TCodePage Encoding() const { return encoding_; }
    std::uint64_t Total() const { return total_; }

    // As for a data file: the size the file system reported and the
    // fingerprint of the bytes read.
    std::uint64_t FileSize() const { return fileSize_; }
    const TFingerprint& Fingerprint() const { return fingerprint_; }

private:
    std::vector<TPrizeTier> tiers_;
    TCodePage encoding_ = TCodePage::Utf8;
    std::uint64_t total_ = 0;
    std::uint64_t fileSize_ = 0;
    TFingerprint fingerprint_;
};

// The prize one draw is for.
struct TPrizeSlot {
    std::size_t Tier = 0;       // index into the list's tiers
    std::uint32_t Number = 0;   // 1-based within the tier
    std::uint32_t OfTier = 0;   // the tier's count
    std::uint32_t PerPress = 1; // the tier's winners at a press
    std::uint64_t Given = 0;    // prizes given before this one, over all tiers
    // "3/10": the place within the tier, ASCII so it reads in either encoding.
    std::string Position() const;
};

// Walks a prize list as a draw gives the prizes away. A draw takes the next
// prize; voiding that draw gives it back, so the next draw is for the same
// prize. Past the last prize nothing is left to draw for.
class TPrizeSequence {
public:
    TPrizeSequence() = default;
    // Counts only are kept: the list may go away.
    explicit TPrizeSequence(const TPrizeList& list, std::uint64_t given = 0);

    // The prize the next draw is for; none once every prize is given.
    std::optional<TPrizeSlot> Next() const;
    bool Exhausted() const { return given_ >= total_; }
    // Takes the next prize for a draw; none when exhausted.
    std::optional<TPrizeSlot> Take();
    // Takes the next prize as one more of the batch a press draws: each
    // prize of the batch can be given back on its own until the next Take.
    std::optional<TPrizeSlot> TakeInBatch();
    // Gives back the prize of the last Take, or one of the batch taken since.
    // False, changing nothing, when there is no such take: nothing taken
    // since the start or a resume, or every one given back already.
    bool GiveBack();

    std::uint64_t Given() const { return given_; }
    std::uint64_t Total() const { return total_; }
    // Prizes of a tier not given yet.
    std::uint32_t Remaining(std::size_t tier) const;

private:
    std::vector<std::uint32_t> counts_;
    std::vector<std::uint32_t> perPress_;
    std::uint64_t total_ = 0;
    std::uint64_t given_ = 0;
    std::uint64_t canGiveBack_ = 0; // takes that may still be given back
};

} // namespace pool
