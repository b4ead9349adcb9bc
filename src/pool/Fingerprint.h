// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pool {

// XXH3-128 of the bytes a file gave at load: tells whether a data file is
// still the one a draw was made from. Not a defence against tampering.
struct TFingerprint {
    std::uint64_t High = 0;
    std::uint64_t Low = 0;

    static TFingerprint Of(const void* data, std::size_t size);
    // 32 lower-case hex digits, high half first, as XXH3's canonical form.
    std::string Hex() const;
    bool operator==(const TFingerprint&) const = default;
};

// The same fingerprint taken piece by piece as a text arrives. Each call gets
// the whole text so far; the text may move between calls.
class TFingerprintStream {
public:
    TFingerprintStream();
    ~TFingerprintStream();
    TFingerprintStream(const TFingerprintStream&) = delete;
    TFingerprintStream& operator=(const TFingerprintStream&) = delete;

    // Takes in what has arrived since the last call.
    void Feed(std::string_view text);
    TFingerprint Finish(std::string_view text);

private:
    struct TState;
    std::unique_ptr<TState> state_;
    std::size_t taken_ = 0;
};

} // namespace pool
