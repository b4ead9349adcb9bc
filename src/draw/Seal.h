// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Errors.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A sealed draw: before the party the organiser publishes a seal, a SHA-256
// over the files' SHA-256 and a secret kept private; at the party the
// audience calls out digits, and the generator's state is a SHA-256 over the
// same secret and those digits. Nobody can choose the draw: the organiser is
// bound by the seal before the digits are known, the audience cannot know the
// secret. Afterwards the record shows the secret, and anyone can recompute
// both with sha256sum.
namespace draw {

// Part of what the seal binds: a change to the draw's rules that picks other
// entries from the same state must come with a new number.
inline constexpr int DrawRuleVersion = 1;

inline constexpr std::size_t SecretBytes = 32;
using TSecret = std::array<unsigned char, SecretBytes>;

// The audience's number: 1 to 40 ASCII digits.
inline constexpr std::size_t MaxDigits = 40;
bool ValidDigits(std::string_view digits);

// A seal or secret that cannot be used; the message says why.
class TSealError : public pool::TError {
public:
    using pool::TError::TError;
};

// What a seal binds. Hex digits are lower case.
struct TSealInputs {
    std::string DataSha256;                  // 64 hex digits
    std::optional<std::string> PrizesSha256; // none without a prize list
    std::string SecretHex;                   // 64 hex digits
};

// The exact text hashed, so that it can be rebuilt with printf:
//   tessaran seal\n
//   data-sha256 <64 hex>\n
//   prizes-sha256 <64 hex, or none>\n
//   draw-rule 1\n
//   secret <64 hex>\n
std::string SealText(const TSealInputs& inputs);
// The same lines, headed "tessaran state" instead, then "digits <digits>\n".
std::string StateText(const TSealInputs& inputs, std::string_view digits);
// SHA-256 of SealText, 64 hex digits.
std::string SealHex(const TSealInputs& inputs);
// The generator's state: the first 8 bytes of SHA-256 of StateText, read
// big-endian (the first 16 hex digits of its sha256sum).
std::uint64_t SealedState(const TSealInputs& inputs, std::string_view digits);
// The seal's first 20 hex digits in groups of four, upper case, for reading
// aloud: 3F2A-91C0-5B7E-02D4-AA10.
std::string ShortSeal(std::string_view sealHex);

std::string Sha256Hex(std::string_view bytes);
// SHA-256 of a whole file as it is on the disk; throws pool::TFileOpenError.
std::string FileSha256Hex(const std::string& path);
std::string HexOf(const unsigned char* bytes, std::size_t size);

// A seal as noted in the state folder when it was made.
struct TSealNote {
    std::string Seal; // 64 hex digits
    std::string Sealed; // local time of sealing, as records write times
    std::string DataFile; // absolute path at sealing; the seal itself binds the bytes only
    std::uint64_t DataSize = 0;
    std::string DataSha256;
    std::optional<std::string> PrizeList; // absolute path
    std::uint64_t PrizesSize = 0;
    std::optional<std::string> PrizesSha256;
    std::string Note; // the note's own file
};

// The state folder's seals: <seal>.seal notes, each with its <seal>.secret
// of 32 bytes that only the user may read.
class TSealStore {
public:
    // SealsFolder() beside the records when unset.
    explicit TSealStore(std::optional<std::string> folder = std::nullopt);
    const std::string& Folder() const { return folder_; }

    // Seals a data file and the prize list beside it, if there is one, with
    // a new secret from the system's random source. Throws TSealError,
    // pool::TFileOpenError or pool::TPrizeListError.
    TSealNote Seal(const std::string& dataFile, std::time_t now) const;
    // Every note that can be read, newest first.
    std::vector<TSealNote> Notes() const;
    // A note's secret; refuses one that is missing, unreadable, of the wrong
    // length, or that others may read.
    TSecret Secret(const TSealNote& note) const;
    std::string SecretPath(const std::string& seal) const;

private:
    std::string folder_;
};

// What is known of a data file and prize list just loaded.
struct TLoadedFiles {
    std::string DataFile; // absolute
    std::uint64_t DataSize = 0;
    std::optional<std::string> PrizeList; // absolute
    std::uint64_t PrizesSize = 0;
};

// The seal for files just loaded: the newest whose files have the same
// bytes, wherever they are now. Without one, Changed names the file that
// differs from a seal made for the same path, if there is such a seal.
struct TFoundSeal {
    std::optional<TSealNote> Note;
    std::optional<std::string> Changed;
};
TFoundSeal FindSeal(const TSealStore& store, const TLoadedFiles& files);

} // namespace draw
