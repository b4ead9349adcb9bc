// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/TextEncoding.h"

#include "pool/Simd.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TESSARAN_UTF8_AVX2 1
#endif

namespace pool {

namespace {

bool EightAscii(const unsigned char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// Checks whole characters from `from` on; a character cut off by the end is
// left for later. Returns where it stopped, or nullptr at a byte that can
// never be UTF-8.
const unsigned char* CheckCharacters(const unsigned char* p, const unsigned char* end)
{
    while (p < end) {
        if (end - p >= 8 && EightAscii(p)) {
            p += 8;
            continue;
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int trail;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the first trail byte
        if (b >= 0xC2 && b <= 0xDF) {
            trail = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            trail = 2;
            if (b == 0xE0) lo = 0xA0;      // no overlong forms
            if (b == 0xED) hi = 0x9F;      // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            trail = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;      // nothing above U+10FFFF
        } else {
            return nullptr;
        }
        const auto available = end - p - 1;
        if (available >= 1 && (p[1] < lo || p[1] > hi))
            return nullptr;
        for (int i = 2; i <= trail && i <= available; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return nullptr;
        }
        if (available < trail)
            return p; // the rest of it has not arrived yet
        p += trail + 1;
    }
    return p;
}

#if defined(TESSARAN_UTF8_AVX2)

// The check of Keiser and Lemire ("Validating UTF-8 in less than one
// instruction per byte", 2021): three table lookups on the nibbles of each
// byte and the one before it classify every error of a two-byte window;
// longer characters are checked by where their third and fourth bytes must
// be continuations.
#define TESSARAN_AVX2 __attribute__((target("avx2")))

constexpr std::uint8_t TooShort = 1 << 0;  // a lead or ASCII byte, then a lead byte or ASCII where a continuation belongs
constexpr std::uint8_t TooLong = 1 << 1;   // ASCII, then a continuation
constexpr std::uint8_t Overlong3 = 1 << 2; // E0 80..9F
constexpr std::uint8_t TooLarge = 1 << 3;  // F4 90.., F5..FF
constexpr std::uint8_t Surrogate = 1 << 4; // ED A0..BF
constexpr std::uint8_t Overlong2 = 1 << 5; // C0, C1
constexpr std::uint8_t TooLarge1000 = 1 << 6;
constexpr std::uint8_t Overlong4 = 1 << 6; // F0 80..8F
constexpr std::uint8_t TwoContinuations = 1 << 7;
constexpr std::uint8_t Carry = TooShort | TooLong | TwoContinuations;

using TTable = std::array<std::uint8_t, 64>;

// A table of 16 bytes, once for each 16-byte lane of the widest vector.
constexpr TTable Table(std::array<std::uint8_t, 16> bytes)
{
    TTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = bytes[i % 16];
    return table;
}

constexpr TTable FirstHigh = Table({TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, TooLong, // ASCII
    TwoContinuations, TwoContinuations, TwoContinuations, TwoContinuations,                                  // continuation
    TooShort | Overlong2,                                                                                   // C0..CF
    TooShort,                                                                                               // D0..DF
    TooShort | Overlong3 | Surrogate,                                                                       // E0..EF
    TooShort | TooLarge | TooLarge1000 | Overlong4});                                                       // F0..FF
constexpr TTable FirstLow = Table({Carry | Overlong3 | Overlong2 | Overlong4, // _0
    Carry | Overlong2,                                                       // _1
    Carry, Carry,                                                            // _2, _3
    Carry | TooLarge,                                                        // _4
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000,
    Carry | TooLarge | TooLarge1000 | Surrogate, // _D
    Carry | TooLarge | TooLarge1000, Carry | TooLarge | TooLarge1000});
constexpr TTable SecondHigh = Table({TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, TooShort, // ASCII
    TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge1000 | Overlong4, // 80..8F
    TooLong | Overlong2 | TwoContinuations | Overlong3 | TooLarge,                // 90..9F
    TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,                // A0..AF
    TooLong | Overlong2 | TwoContinuations | Surrogate | TooLarge,                // B0..BF
    TooShort, TooShort, TooShort, TooShort});                                     // lead bytes

// Only the last three bytes of a vector can start a character that runs past
// it: bytes above these there do.
constexpr TTable MostAtEnd = [] {
    TTable most{};
    for (std::uint8_t& b : most)
        b = 0xFF;
    most[61] = 0xF0 - 1;
    most[62] = 0xE0 - 1;
    most[63] = 0xC0 - 1;
    return most;
}();

TESSARAN_AVX2 inline __m256i Load256(const TTable& table, std::size_t from = 0)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data() + from));
}

TESSARAN_AVX2 inline __m256i HighNibbles(__m256i v)
{
    return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

// The vector of bytes that ends N bytes into `input`, the rest from `previous`.
template <int N>
TESSARAN_AVX2 inline __m256i Earlier(__m256i input, __m256i previous)
{
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

struct TUtf8Tables {
    __m256i FirstHigh, FirstLow, SecondHigh;
};

TESSARAN_AVX2 inline TUtf8Tables MakeTables()
{
    return {Load256(FirstHigh), Load256(FirstLow), Load256(SecondHigh)};
}

// Nonzero bytes where `input`, after `previous`, breaks a rule.
TESSARAN_AVX2 inline __m256i Errors(const TUtf8Tables& t, __m256i input, __m256i previous)
{
    const __m256i prev1 = Earlier<1>(input, previous);
    const __m256i special = _mm256_and_si256(
        _mm256_and_si256(_mm256_shuffle_epi8(t.FirstHigh, HighNibbles(prev1)),
            _mm256_shuffle_epi8(t.FirstLow, _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)))),
        _mm256_shuffle_epi8(t.SecondHigh, HighNibbles(input)));
    // Third and fourth bytes: only bytes from E0 (F0) up leave 0x80 set here.
    const __m256i third = _mm256_subs_epu8(Earlier<2>(input, previous), _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m256i fourth = _mm256_subs_epu8(Earlier<3>(input, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m256i mustContinue = _mm256_and_si256(_mm256_or_si256(third, fourth), _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, special);
}

// Nonzero where the last bytes of `v` start a character that needs more.
TESSARAN_AVX2 inline __m256i Unfinished(__m256i v)
{
    return _mm256_subs_epu8(v, Load256(MostAtEnd, 32));
}

// Checks the 64-byte blocks from begin to end; the 32 bytes before begin, or
// zeros at the start of the text, are the ones the first block follows.
TESSARAN_AVX2 bool CheckBlocksAvx2(const unsigned char* text, std::size_t begin, std::size_t end)
{
    const TUtf8Tables tables = MakeTables();
    __m256i previous = begin == 0 ? _mm256_setzero_si256()
                                  : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + begin - 32));
    __m256i errors = _mm256_setzero_si256();
    for (std::size_t at = begin; at < end; at += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + 32));
        if (_mm256_movemask_epi8(_mm256_or_si256(low, high)) == 0) {
            // All ASCII: wrong only if the block before ended inside a character.
            errors = _mm256_or_si256(errors, Unfinished(previous));
        } else {
            errors = _mm256_or_si256(errors, Errors(tables, low, previous));
            errors = _mm256_or_si256(errors, Errors(tables, high, low));
        }
        previous = high;
    }
    return _mm256_testz_si256(errors, errors) != 0;
}

// The same check, 64 bytes a step.
#define TESSARAN_AVX512 __attribute__((target("avx512bw")))

TESSARAN_AVX512 inline __m512i Load512(const TTable& table)
{
    return _mm512_loadu_si512(table.data());
}

TESSARAN_AVX512 inline __m512i HighNibbles(__m512i v)
{
    return _mm512_and_si512(_mm512_srli_epi16(v, 4), _mm512_set1_epi8(0x0F));
}

template <int N>
TESSARAN_AVX512 inline __m512i Earlier(__m512i input, __m512i previous)
{
    // Each 16-byte lane after the one before it: previous's last lane, then input's first three.
    const __m512i before = _mm512_permutex2var_epi64(input, _mm512_setr_epi64(14, 15, 0, 1, 2, 3, 4, 5), previous);
    return _mm512_alignr_epi8(input, before, 16 - N);
}

struct TWideTables {
    __m512i FirstHigh, FirstLow, SecondHigh;
};

TESSARAN_AVX512 inline __m512i Errors(const TWideTables& t, __m512i input, __m512i previous)
{
    const __m512i prev1 = Earlier<1>(input, previous);
    const __m512i special = _mm512_and_si512(
        _mm512_and_si512(_mm512_shuffle_epi8(t.FirstHigh, HighNibbles(prev1)),
            _mm512_shuffle_epi8(t.FirstLow, _mm512_and_si512(prev1, _mm512_set1_epi8(0x0F)))),
        _mm512_shuffle_epi8(t.SecondHigh, HighNibbles(input)));
    const __m512i third = _mm512_subs_epu8(Earlier<2>(input, previous), _mm512_set1_epi8(static_cast<char>(0xE0 - 0x80)));
    const __m512i fourth = _mm512_subs_epu8(Earlier<3>(input, previous), _mm512_set1_epi8(static_cast<char>(0xF0 - 0x80)));
    const __m512i mustContinue = _mm512_and_si512(_mm512_or_si512(third, fourth), _mm512_set1_epi8(static_cast<char>(0x80)));
    return _mm512_xor_si512(mustContinue, special);
}

TESSARAN_AVX512 inline __m512i Unfinished(__m512i v)
{
    return _mm512_subs_epu8(v, Load512(MostAtEnd));
}

TESSARAN_AVX512 bool CheckBlocksAvx512(const unsigned char* text, std::size_t begin, std::size_t end)
{
    const TWideTables tables{Load512(FirstHigh), Load512(FirstLow), Load512(SecondHigh)};
    __m512i previous = begin == 0 ? _mm512_setzero_si512() : _mm512_loadu_si512(text + begin - 64);
    __m512i errors = _mm512_setzero_si512();
    for (std::size_t at = begin; at < end; at += 64) {
        const __m512i input = _mm512_loadu_si512(text + at);
        if (_mm512_movepi8_mask(input) == 0)
            errors = _mm512_or_si512(errors, Unfinished(previous));
        else
            errors = _mm512_or_si512(errors, Errors(tables, input, previous));
        previous = input;
    }
    return _mm512_test_epi8_mask(errors, errors) == 0;
}

bool CheckBlocks(TSimd simd, const unsigned char* text, std::size_t begin, std::size_t end)
{
    return simd == TSimd::Avx512 ? CheckBlocksAvx512(text, begin, end) : CheckBlocksAvx2(text, begin, end);
}

#endif

} // namespace

void TUtf8Check::Feed(std::string_view text)
{
    if (failed_)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
#if defined(TESSARAN_UTF8_AVX2)
    if (const TSimd simd = BestSimd(); simd != TSimd::None) {
        const std::size_t end = checked_ + (text.size() - checked_) / 64 * 64;
        failed_ = !CheckBlocks(simd, bytes, checked_, end);
        checked_ = end;
        return;
    }
#endif
    const unsigned char* stop = CheckCharacters(bytes + checked_, bytes + text.size());
    failed_ = stop == nullptr;
    if (stop != nullptr)
        checked_ = static_cast<std::size_t>(stop - bytes);
}

bool TUtf8Check::Finish(std::string_view text)
{
    Feed(text);
    if (failed_)
        return false;
#if defined(TESSARAN_UTF8_AVX2)
    if (const TSimd simd = BestSimd(); simd != TSimd::None) {
        // The rest, then zeros (ASCII), in a block of its own after the 64
        // bytes before it: a character cut off by the end shows as one
        // followed by ASCII.
        alignas(64) unsigned char last[128] = {};
        if (checked_ >= 64)
            std::memcpy(last, text.data() + checked_ - 64, 64);
        std::memcpy(last + 64, text.data() + checked_, text.size() - checked_);
        failed_ = !CheckBlocks(simd, last, 64, 128);
        checked_ = text.size();
        return !failed_;
    }
#endif
    failed_ = checked_ != text.size();
    return !failed_;
}

bool IsValidUtf8(std::string_view bytes)
{
    TUtf8Check check;
    return check.Finish(bytes);
}

TCodePage DetectCodePage(std::string_view bytes)
{
    return IsValidUtf8(bytes) ? TCodePage::Utf8 : TCodePage::Cp932;
}

} // namespace pool
