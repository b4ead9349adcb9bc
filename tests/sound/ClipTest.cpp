// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/Clip.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using sound::TPcm;

namespace {

// A RIFF WAVE file built byte by byte: a fmt chunk, then whatever chunks follow.
struct TWave {
    // In WAVE files 1 stands for integer PCM, 2 for ADPCM and 3 for floating point.
    std::uint16_t Encoding = 1;
    std::uint16_t Channels = 1;
    std::uint32_t Rate = 48000;
    std::uint16_t Bits = 16;
    bool Extensible = false;
    std::string Data;
    std::string Before; // chunks between fmt and data, whole

    // Sizes are worked out from the finished parts, so a test changes only the fields and gets a
    // consistent file. A test that wants a wrong size alters the bytes afterwards.
    std::string Bytes() const
    {
        std::string fmt;
        // The extensible form puts 0xFFFE here and moves the real encoding into the sub-format
        // further on.
        Put16(fmt, Extensible ? 0xFFFE : Encoding);
        Put16(fmt, Channels);
        Put32(fmt, Rate);
        // Bytes per frame, with the sample rounded up to whole bytes: two channels of 24 bits make
        // 6, and a 4-bit sample counts as 1.
        const std::uint16_t align = static_cast<std::uint16_t>(Channels * ((Bits + 7) / 8));
        Put32(fmt, Rate * align);
        Put16(fmt, align);
        Put16(fmt, Bits);
        if (Extensible) {
            // The length of the extension: 2 bytes of valid bits, 4 of channel mask and 16 of
            // GUID.
            Put16(fmt, 22);
            Put16(fmt, Bits);
            Put32(fmt, 0);
            Put16(fmt, Encoding); // the sub-format GUID starts with the format tag
            // The length is given because the text holds zero bytes, at which a plain literal
            // would end.
            fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        }
        std::string body = "WAVE" + Chunk("fmt ", fmt) + Before + Chunk("data", Data);
        return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
    }

    static std::string Chunk(const char* tag, const std::string& body)
    {
        // The size field holds the length without padding. "odd" is stored with size 3 and one
        // zero byte after it, 12 bytes in all.
        std::string chunk = std::string(tag, 4) + Le32(static_cast<std::uint32_t>(body.size())) + body;
        if (body.size() % 2 != 0)
            chunk += '\0';
        return chunk;
    }
    static std::string Le32(std::uint32_t v)
    {
        std::string s;
        Put32(s, v);
        return s;
    }
    static void Put16(std::string& s, std::uint32_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>((v >> 8) & 0xFF);
    }
    static void Put32(std::string& s, std::uint32_t v)
    {
        // The low half goes first, as RIFF is little-endian: 48000, or 0xBB80, becomes 80 BB 00
        // 00.
        Put16(s, v & 0xFFFF);
        Put16(s, v >> 16);
    }
};

TPcm Read(const std::string& bytes)
{
    return sound::ReadWave(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

std::string FloatBytes(std::initializer_list<float> values)
{
    std::string s(values.size() * 4, '\0');
    // Copies the floats in the machine's own byte order, which matches the file's on little-endian
    // machines.
    std::memcpy(s.data(), values.begin(), s.size());
    return s;
}

} // namespace

// Each sample encoding: full scale and zero come out as 1 (or just under) and 0.
TEST(ReadWave, SampleEncodings)
{
    struct TCase {
        const char* name;
        std::uint16_t encoding;
        std::uint16_t bits;
        bool extensible;
        std::string data;          // one frame of two channels: top, then zero
        float top;
    };
    // Unsigned 8-bit samples have their zero at 0x80, so 0xFF is 127 steps above it. The 24-bit
    // 0x800000 is the lowest negative value and gives exactly -1. A float of 7 must be limited to
    // 1.
    const TCase cases[] = {
        {"8-bit unsigned", 1, 8, false, std::string("\xFF\x80", 2), 127 / 128.0f},
        {"16-bit", 1, 16, false, std::string("\xFF\x7F\x00\x00", 4), 32767 / 32768.0f},
        {"24-bit", 1, 24, false, std::string("\xFF\xFF\x7F\x00\x00\x00", 6), 8388607 / 8388608.0f},
        {"32-bit", 1, 32, false, std::string("\xFF\xFF\xFF\x7F\x00\x00\x00\x00", 8), 1.0f},
        {"24-bit extensible", 1, 24, true, std::string("\x00\x00\x80\x00\x00\x00", 6), -1.0f},
        {"32-bit float", 3, 32, false, FloatBytes({0.5f, 0.0f}), 0.5f},
        {"32-bit float out of range", 3, 32, false, FloatBytes({7.0f, 0.0f}), 1.0f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWave wave;
        wave.Encoding = c.encoding;
        wave.Bits = c.bits;
        wave.Channels = 2;
        wave.Rate = 22050;
        wave.Extensible = c.extensible;
        wave.Data = c.data;
        const TPcm pcm = Read(wave.Bytes());
        EXPECT_EQ(pcm.Rate, 22050);
        EXPECT_EQ(pcm.Channels, 2);
        ASSERT_EQ(pcm.Samples.size(), 2u);
        EXPECT_NEAR(pcm.Samples[0], c.top, 1e-6);
        EXPECT_EQ(pcm.Samples[1], 0.0f);
    }
}

// Files as recording programs write them: chunks before the data, an odd
// chunk padded, a RIFF size that is wrong, a data chunk cut short.
TEST(ReadWave, ChunksAsFoundInTheWild)
{
    TWave wave;
    // A reader that forgot the padding byte after "odd" would look for the next chunk one byte too
    // early and miss the data.
    wave.Before = TWave::Chunk("LIST", "odd") + TWave::Chunk("fact", "1234");
    // Little-endian 0x4000 is 16384, or 0.5 of 32768; 0xC000 is -16384.
    wave.Data = std::string("\x00\x40\x00\xC0\x00\x00", 6);
    TPcm pcm = Read(wave.Bytes());
    ASSERT_EQ(pcm.Samples.size(), 3u);
    EXPECT_EQ(pcm.Samples[0], 0.5f);
    EXPECT_EQ(pcm.Samples[1], -0.5f);

    std::string bytes = wave.Bytes();
    // A size of 12 would end the file inside the fmt chunk, yet all three samples must still be
    // read.
    bytes.replace(4, 4, TWave::Le32(12)); // RIFF size far too small
    EXPECT_EQ(Read(bytes).Samples.size(), 3u);
    bytes = wave.Bytes();
    // The three bytes left hold one whole 16-bit sample and half of another, and the half is
    // dropped.
    bytes.resize(bytes.size() - 3); // the data chunk says 6 bytes, 3 are there
    EXPECT_EQ(Read(bytes).Samples.size(), 1u);
}

TEST(ReadWave, RefusesWhatItCannotPlay)
{
    TWave adpcm;
    adpcm.Encoding = 2;
    adpcm.Bits = 4;
    adpcm.Data = "xxxx";
    TWave noChannels;
    noChannels.Channels = 0;
    noChannels.Data = "xx";
    TWave empty;
    // The fmt body starts at byte 20: 8 bytes of RIFF header, 4 of "WAVE" and 8 of chunk header.
    // With its own header it takes 24 bytes, hence 4 + 24.
    const std::string noData = "RIFF" + TWave::Le32(4 + 24) + "WAVE" +
        TWave::Chunk("fmt ", empty.Bytes().substr(20, 16)); // the fmt chunk alone
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"not RIFF", "ID3\x03 an MP3 renamed to .wav"},
        {"RIFF but not WAVE", "RIFF\x04\x00\x00\x00AVI "},
        {"no fmt", "RIFF" + TWave::Le32(12) + "WAVE" + TWave::Chunk("data", "abcd")},
        {"no data chunk", noData},
        {"ADPCM", adpcm.Bytes()},
        {"no channels", noChannels.Bytes()},
        {"data chunk empty", empty.Bytes()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(Read(bytes), sound::TSoundFileError);
    }
}

TEST(ToClip, ChannelsAndRatesBecomeStereoAtTheClipRate)
{
    // A single channel is copied to both sides, so two samples become four.
    TPcm mono{sound::ClipRate, 1, {0.5f, -0.5f}};
    sound::TClip clip = sound::ToClip(mono);
    EXPECT_EQ(clip.Samples, (std::vector<std::int16_t>{16384, 16384, -16384, -16384}));

    // Only the first two of six channels are kept; mixing in the four loud ones would change both
    // results.
    TPcm surround{sound::ClipRate, 6, {0.25f, -0.25f, 1.0f, 1.0f, 1.0f, 1.0f}};
    clip = sound::ToClip(surround);
    EXPECT_EQ(clip.Samples, (std::vector<std::int16_t>{8192, -8192}));

    // A second at half the rate is still a second, its ramp kept.
    TPcm slow{sound::ClipRate / 2, 1, {}};
    for (int i = 0; i < sound::ClipRate / 2; ++i)
        slow.Samples.push_back(static_cast<float>(i) / sound::ClipRate);
    clip = sound::ToClip(slow);
    ASSERT_EQ(clip.Frames(), static_cast<std::size_t>(sound::ClipRate));
    // Index 2 * 1001 is the left sample of frame 1001. At half the rate this lies at 500.5 in the
    // source, midway between two samples, so the expected value holds only if the conversion
    // interpolates.
    EXPECT_NEAR(clip.Samples[2 * 1001], 32767.0 * 500.5 / sound::ClipRate, 1.0);
}

TEST(ToClip, StopsAtTheLongestClip)
{
    // Five seconds more than the limit, at another rate, so the cut must be measured in time and
    // not in source samples.
    TPcm long_{8000, 1, std::vector<float>(static_cast<std::size_t>(8000 * (sound::LongestClipSeconds + 5)), 0.1f)};
    const sound::TClip clip = sound::ToClip(long_);
    EXPECT_EQ(clip.Frames(), static_cast<std::size_t>(sound::LongestClipSeconds * sound::ClipRate));
    // Sound data without samples must give an empty clip, not an error.
    EXPECT_TRUE(sound::ToClip(TPcm{}).Empty());
}
