// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TESSARAN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARAN_UNDER_ASAN 1
#endif
#endif
#ifndef TESSARAN_UNDER_ASAN
#define TESSARAN_UNDER_ASAN 0
#endif

namespace support {

constexpr bool UnderAsan = TESSARAN_UNDER_ASAN != 0;

// A whole number from the environment, or the fallback when it is unset.
inline long long EnvCount(const char* name, long long fallback)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0')
        return fallback;
    return std::strtoll(value, nullptr, 10);
}

// splitmix64: fast enough to make hundreds of megabytes of test data in a
// fraction of a second, and the same bytes for the same seed everywhere.
class FastRandom {
public:
    explicit FastRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // A value from 0 to n - 1 (n > 0).
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }

private:
    std::uint64_t state_;
};

} // namespace support
