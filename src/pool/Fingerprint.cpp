// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Fingerprint.h"

#include <new>
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#endif

namespace pool {

// On x86 the library picks AVX2 or AVX-512 at run time where the processor
// has them: twice as fast as the baseline on a big file.
TFingerprint TFingerprint::Of(const void* data, std::size_t size)
{
#if defined(__x86_64__) || defined(__i386__)
    const XXH128_hash_t hash = XXH3_128bits_dispatch(data, size);
#else
    const XXH128_hash_t hash = XXH3_128bits(data, size);
#endif
    return TFingerprint{hash.high64, hash.low64};
}

std::string TFingerprint::Hex() const
{
    // Needs nothing from the library: both halves are written in one loop from their lowest digit
    // up. Step i = 0 puts the low four bits of High at index 15 and those of Low at index 31; step
    // i = 15 puts the top bits at indexes 0 and 16.
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (int i = 0; i < 16; ++i) {
        hex[static_cast<std::size_t>(15 - i)] = Digits[(High >> (4 * i)) & 0xF];
        hex[static_cast<std::size_t>(31 - i)] = Digits[(Low >> (4 * i)) & 0xF];
    }
    return hex;
}

struct TFingerprintStream::TState {
    XXH3_state_t* Hash = XXH3_createState();
    ~TState() { XXH3_freeState(Hash); }
};

TFingerprintStream::TFingerprintStream() : state_(std::make_unique<TState>())
{
    // The library returns null when it cannot allocate the state, so this must come before the
    // reset, which writes to it.
    if (state_->Hash == nullptr)
        throw std::bad_alloc();
    XXH3_128bits_reset(state_->Hash);
}

// Defined here, where TState is complete: unique_ptr cannot delete a type that is only declared,
// as it is in the header.
TFingerprintStream::~TFingerprintStream() = default;

void TFingerprintStream::Feed(std::string_view text)
{
    // The text may only grow between calls: a size below taken_ would wrap round in the
    // subtraction below.
    if (text.size() == taken_)
        return;
#if defined(__x86_64__) || defined(__i386__)
    XXH3_128bits_update_dispatch(state_->Hash, text.data() + taken_, text.size() - taken_);
#else
    XXH3_128bits_update(state_->Hash, text.data() + taken_, text.size() - taken_);
#endif
    taken_ = text.size();
}

TFingerprint TFingerprintStream::Finish(std::string_view text)
{
    Feed(text);
    // With the rest fed first, the digest covers the same bytes in the same order as Of over the
    // whole text, so the two results compare equal.
    const XXH128_hash_t hash = XXH3_128bits_digest(state_->Hash);
    return TFingerprint{hash.high64, hash.low64};
}

} // namespace pool
