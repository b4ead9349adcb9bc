// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReferenceUtf8.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A broken rule is a crash to the fuzzer, so it keeps the input that broke it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The same for a rule checked elsewhere, which names what it found broken.
#define FUZZ_CHECK_RULE(broken)                                                              \
    do {                                                                                     \
        if (!(broken).empty()) {                                                             \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, std::string(broken).c_str()); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (false)

namespace fuzz {

using support::ReferenceUtf8;

// A small generator seeded from the input, so a walk replays with its input.
class WalkRandom {
public:
    explicit WalkRandom(std::string_view bytes)
    {
        for (const char c : bytes)
            state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
    }
    std::uint64_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_ = 0xCBF29CE484222325ULL;
};

// Text fields cut from the input at 0x0A, each 0x00 made '0' so it cannot end
// the text early, with the offset each starts at; at most `most` of them.
struct CutField {
    std::size_t Start;
    std::string Text;
};
inline std::vector<CutField> CutAtLineFeeds(std::string_view bytes, std::size_t most = static_cast<std::size_t>(-1))
{
    std::vector<CutField> fields;
    for (std::size_t start = 0; start <= bytes.size() && fields.size() < most;) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string text(bytes.substr(start, end - start));
        for (char& c : text)
            if (c == '\0')
                c = '0';
        fields.push_back({start, std::move(text)});
        start = end + 1;
    }
    return fields;
}

} // namespace fuzz
