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

// The check is written once, over a vector of bytes: TAvx2Bytes (two to a
// 64-byte block) or TAvx512Bytes (one). Only the vector's own operations carry
// their instruction set; the check itself is plain code, inlined whole into
// the entry point of each set (gnu::flatten). Vectors cross between the two by
// reference only, since plain code passes a vector by value differently;
// the plain functions are always inlined, so nothing stands between them.
struct TAvx2Bytes {
    __m256i Bits;

    TESSARAN_AVX2 TAvx2Bytes& Load(const void* from)
    {
        Bits = _mm256_loadu_si256(static_cast<const __m256i*>(from));
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& Fill(std::uint8_t b)
    {
        Bits = _mm256_set1_epi8(static_cast<char>(b));
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& operator&=(const TAvx2Bytes& v)
    {
        Bits = _mm256_and_si256(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& operator|=(const TAvx2Bytes& v)
    {
        Bits = _mm256_or_si256(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& operator^=(const TAvx2Bytes& v)
    {
        Bits = _mm256_xor_si256(Bits, v.Bits);
        return *this;
    }
    // Each byte less b, down to 0 at the least.
    TESSARAN_AVX2 TAvx2Bytes& SubtractSaturated(std::uint8_t b)
    {
        Bits = _mm256_subs_epu8(Bits, _mm256_set1_epi8(static_cast<char>(b)));
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& SubtractSaturated(const TAvx2Bytes& v)
    {
        Bits = _mm256_subs_epu8(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& HighNibbles()
    {
        Bits = _mm256_and_si256(_mm256_srli_epi16(Bits, 4), _mm256_set1_epi8(0x0F));
        return *this;
    }
    TESSARAN_AVX2 TAvx2Bytes& LowNibbles()
    {
        Bits = _mm256_and_si256(Bits, _mm256_set1_epi8(0x0F));
        return *this;
    }
    // Each byte, a nibble, replaced by the entry it indexes in its 16-byte lane of `table`.
    TESSARAN_AVX2 TAvx2Bytes& LookUpIn(const TAvx2Bytes& table)
    {
        Bits = _mm256_shuffle_epi8(table.Bits, Bits);
        return *this;
    }
    // The vector of bytes that ends N bytes into this one, the rest from `previous`.
    template <int N>
    TESSARAN_AVX2 TAvx2Bytes& ShiftIn(const TAvx2Bytes& previous)
    {
        Bits = _mm256_alignr_epi8(Bits, _mm256_permute2x128_si256(previous.Bits, Bits, 0x21), 16 - N);
        return *this;
    }
    TESSARAN_AVX2 bool Ascii() const { return _mm256_movemask_epi8(Bits) == 0; }
    TESSARAN_AVX2 bool Zero() const { return _mm256_testz_si256(Bits, Bits) != 0; }
};

#define TESSARAN_AVX512 __attribute__((target("avx512bw")))

struct TAvx512Bytes {
    __m512i Bits;

    TESSARAN_AVX512 TAvx512Bytes& Load(const void* from)
    {
        Bits = _mm512_loadu_si512(from);
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& Fill(std::uint8_t b)
    {
        Bits = _mm512_set1_epi8(static_cast<char>(b));
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& operator&=(const TAvx512Bytes& v)
    {
        Bits = _mm512_and_si512(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& operator|=(const TAvx512Bytes& v)
    {
        Bits = _mm512_or_si512(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& operator^=(const TAvx512Bytes& v)
    {
        Bits = _mm512_xor_si512(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& SubtractSaturated(std::uint8_t b)
    {
        Bits = _mm512_subs_epu8(Bits, _mm512_set1_epi8(static_cast<char>(b)));
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& SubtractSaturated(const TAvx512Bytes& v)
    {
        Bits = _mm512_subs_epu8(Bits, v.Bits);
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& HighNibbles()
    {
        Bits = _mm512_and_si512(_mm512_srli_epi16(Bits, 4), _mm512_set1_epi8(0x0F));
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& LowNibbles()
    {
        Bits = _mm512_and_si512(Bits, _mm512_set1_epi8(0x0F));
        return *this;
    }
    TESSARAN_AVX512 TAvx512Bytes& LookUpIn(const TAvx512Bytes& table)
    {
        Bits = _mm512_shuffle_epi8(table.Bits, Bits);
        return *this;
    }
    template <int N>
    TESSARAN_AVX512 TAvx512Bytes& ShiftIn(const TAvx512Bytes& previous)
    {
        // Each 16-byte lane after the one before it: previous's last lane, then this one's first three.
        const __m512i before = _mm512_permutex2var_epi64(Bits, _mm512_setr_epi64(14, 15, 0, 1, 2, 3, 4, 5), previous.Bits);
        Bits = _mm512_alignr_epi8(Bits, before, 16 - N);
        return *this;
    }
    TESSARAN_AVX512 bool Ascii() const { return _mm512_movepi8_mask(Bits) == 0; }
    TESSARAN_AVX512 bool Zero() const { return _mm512_test_epi8_mask(Bits, Bits) == 0; }
};

template <typename TBytes>
struct TUtf8Tables {
    TBytes FirstHigh, FirstLow, SecondHigh, MostAtEnd;
};

// Adds to `errors` a nonzero byte where `input`, after `previous`, breaks a rule.
template <typename TBytes>
[[gnu::always_inline]] inline void AddErrors(TBytes& errors, const TUtf8Tables<TBytes>& t, const TBytes& input, const TBytes& previous)
{
    TBytes prev1 = input;
    prev1.template ShiftIn<1>(previous);
    TBytes special = prev1;
    special.HighNibbles().LookUpIn(t.FirstHigh);
    TBytes low = prev1;
    special &= low.LowNibbles().LookUpIn(t.FirstLow);
    TBytes second = input;
    special &= second.HighNibbles().LookUpIn(t.SecondHigh);
    // Third and fourth bytes: only bytes from E0 (F0) up leave 0x80 set here.
    TBytes mustContinue = input;
    mustContinue.template ShiftIn<2>(previous).SubtractSaturated(0xE0 - 0x80);
    TBytes fourth = input;
    mustContinue |= fourth.template ShiftIn<3>(previous).SubtractSaturated(0xF0 - 0x80);
    TBytes high;
    mustContinue &= high.Fill(0x80);
    errors |= mustContinue ^= special;
}

// Checks the 64-byte blocks from begin to end; the vector before begin, or
// zeros at the start of the text, is the one the first block follows.
template <typename TBytes>
[[gnu::always_inline]] inline bool CheckBlocksOf(const unsigned char* text, std::size_t begin, std::size_t end)
{
    constexpr std::size_t Width = sizeof(TBytes);
    constexpr std::size_t PerBlock = 64 / Width;
    TUtf8Tables<TBytes> tables;
    tables.FirstHigh.Load(FirstHigh.data());
    tables.FirstLow.Load(FirstLow.data());
    tables.SecondHigh.Load(SecondHigh.data());
    tables.MostAtEnd.Load(MostAtEnd.data() + MostAtEnd.size() - Width);
    TBytes previous;
    if (begin == 0)
        previous.Fill(0);
    else
        previous.Load(text + begin - Width);
    TBytes errors;
    errors.Fill(0);
    for (std::size_t at = begin; at < end; at += 64) {
        TBytes input[PerBlock];
        TBytes any = input[0].Load(text + at);
        for (std::size_t i = 1; i < PerBlock; ++i)
            any |= input[i].Load(text + at + i * Width);
        if (any.Ascii()) {
            // All ASCII: wrong only if the block before ended inside a character.
            TBytes unfinished = previous;
            errors |= unfinished.SubtractSaturated(tables.MostAtEnd);
        } else {
            AddErrors(errors, tables, input[0], previous);
            for (std::size_t i = 1; i < PerBlock; ++i)
                AddErrors(errors, tables, input[i], input[i - 1]);
        }
        previous = input[PerBlock - 1];
    }
    return errors.Zero();
}

[[gnu::flatten]] TESSARAN_AVX2 bool CheckBlocksAvx2(const unsigned char* text, std::size_t begin, std::size_t end)
{
    return CheckBlocksOf<TAvx2Bytes>(text, begin, end);
}

[[gnu::flatten]] TESSARAN_AVX512 bool CheckBlocksAvx512(const unsigned char* text, std::size_t begin, std::size_t end)
{
    return CheckBlocksOf<TAvx512Bytes>(text, begin, end);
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
