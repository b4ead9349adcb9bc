// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/Clip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace sound {

namespace {

constexpr std::uint16_t FormatPcm = 0x0001;
constexpr std::uint16_t FormatFloat = 0x0003;
constexpr std::uint16_t FormatExtensible = 0xFFFE;
// Past this many channels a file is not one anybody plays at a party.
constexpr int MostChannels = 32;

// Put together byte by byte, so the result depends on neither the machine's byte order nor the
// alignment of p. The caller makes sure that four bytes are there.
std::uint32_t Le32(const std::byte* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::byte* p)
{
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(p[0]) | static_cast<std::uint16_t>(p[1]) << 8);
}

// The array has five elements because a literal such as "fmt " ends in a null, which is not
// compared.
bool Tag(const std::byte* p, const char (&tag)[5])
{
    return std::memcmp(p, tag, 4) == 0;
}

struct TWaveFormat {
    std::uint16_t Encoding = 0;
    int Channels = 0;
    int Rate = 0;
    // Bytes from the start of one frame to the next, a frame being one sample for each channel.
    int BlockAlign = 0;
    int Bits = 0;
};

// Throws unless the format is one that Sample can decode. ReadWave relies on what holds
// afterwards: 1 to MostChannels channels, a rate from 1000 to 1,000,000, and a BlockAlign that is
// above zero and holds a whole frame.
TWaveFormat ReadFormat(std::span<const std::byte> chunk)
{
    if (chunk.size() < 16)
        throw TSoundFileError({pool::TMessageKind::WaveFormatShort, {}});
    TWaveFormat format;
    format.Encoding = Le16(chunk.data());
    format.Channels = Le16(chunk.data() + 2);
    // Capped before the cast, since a rate above the range of int would come out negative.
    format.Rate = static_cast<int>(std::min<std::uint32_t>(Le32(chunk.data() + 4), 1'000'000));
    format.BlockAlign = Le16(chunk.data() + 12);
    format.Bits = Le16(chunk.data() + 14);
    // The sub-format's first two bytes are the plain format tag.
    if (format.Encoding == FormatExtensible && chunk.size() >= 26)
        format.Encoding = Le16(chunk.data() + 24);
    const bool pcm = format.Encoding == FormatPcm && format.Bits >= 8 && format.Bits <= 32;
    const bool real = format.Encoding == FormatFloat && (format.Bits == 32 || format.Bits == 64);
    if (!pcm && !real)
        throw TSoundFileError({pool::TMessageKind::WaveFormatUnsupported,
            {std::to_string(format.Encoding), std::to_string(format.Bits)}});
    if (format.Channels < 1 || format.Channels > MostChannels)
        throw TSoundFileError({pool::TMessageKind::WaveChannelsUnsupported, {std::to_string(format.Channels)}});
    if (format.Rate < 1000)
        throw TSoundFileError({pool::TMessageKind::WaveRateUnsupported, {std::to_string(format.Rate)}});
    // Rounded up to whole bytes: 12 bits take 2, 24 bits take 3.
    const int sampleBytes = (format.Bits + 7) / 8;
    // For 24-bit stereo this asks for at least 6. A larger value is allowed, and the extra bytes
    // of each frame are skipped. Zero is refused here, which keeps the division in ReadWave valid.
    if (format.BlockAlign < sampleBytes * format.Channels)
        throw TSoundFileError({pool::TMessageKind::WaveFormatBroken, {}});
    return format;
}

float Sample(const std::byte* p, const TWaveFormat& format)
{
    if (format.Encoding == FormatFloat) {
        if (format.Bits == 32) {
            const float value = std::bit_cast<float>(Le32(p));
            // NaN and infinity become silence, as they would otherwise spread through the
            // interpolation in ToClip.
            return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
        }
        const std::uint64_t bits = Le32(p) | static_cast<std::uint64_t>(Le32(p + 4)) << 32;
        const double value = std::bit_cast<double>(bits);
        return std::isfinite(value) ? static_cast<float>(std::clamp(value, -1.0, 1.0)) : 0.0f;
    }
    const int bytes = (format.Bits + 7) / 8;
    // The middle value 128 is silence: 0 gives -1.0 and 255 gives 127/128.
    if (bytes == 1) // 8-bit WAVE is unsigned
        return (static_cast<int>(p[0]) - 128) / 128.0f;
    // Left-aligned in its bytes: read as a 32-bit value with the sample at the top.
    std::uint32_t raw = 0;
    // Three bytes are shifted by 8, 16 and 24, so the last one brings the sign bit to the top. The
    // bytes 00 00 40 become 0x40000000, which is 0.5 after the division.
    for (int i = 0; i < bytes; ++i)
        raw |= static_cast<std::uint32_t>(p[i]) << (8 * (4 - bytes + i));
    return static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
}

} // namespace

TPcm ReadWave(std::span<const std::byte> bytes)
{
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        throw TSoundFileError({pool::TMessageKind::NotAWave, {}});
    std::optional<TWaveFormat> format;
    std::span<const std::byte> data;
    bool haveData = false;
    // Chunks are walked to the end of the bytes rather than the RIFF size,
    // which recording programs often leave wrong; a data chunk cut short is
    // taken as far as it goes.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::byte* header = bytes.data() + at;
        const std::size_t size = Le32(header + 4);
        const std::size_t available = std::min(size, bytes.size() - at - 8);
        const std::span<const std::byte> body = bytes.subspan(at + 8, available);
        // A later format chunk replaces an earlier one, while only the first data chunk counts.
        // Samples are decoded after the walk, so the two may come in either order.
        if (Tag(header, "fmt "))
            format = ReadFormat(body);
        else if (Tag(header, "data") && !haveData) {
            data = body;
            haveData = true;
        }
        // Chunks start at even offsets, so an odd size has a padding byte after it: size 5 moves
        // on by 14. The stated size is used, not the available one, so a chunk cut short ends the
        // walk.
        at += 8 + size + (size & 1);
    }
    if (!format)
        throw TSoundFileError({pool::TMessageKind::WaveWithoutFormat, {}});
    if (!haveData)
        throw TSoundFileError({pool::TMessageKind::WaveWithoutSound, {}});

    TPcm pcm;
    pcm.Rate = format->Rate;
    pcm.Channels = format->Channels;
    // Only whole frames count: 10 bytes at a BlockAlign of 4 give 2. The cap on length also bounds
    // the memory taken below.
    const std::size_t frames = std::min<std::size_t>(data.size() / static_cast<std::size_t>(format->BlockAlign),
        static_cast<std::size_t>(std::ceil(LongestClipSeconds * format->Rate)));
    if (frames == 0)
        throw TSoundFileError({pool::TMessageKind::WaveWithoutSound, {}});
    const int sampleBytes = (format->Bits + 7) / 8;
    pcm.Samples.resize(frames * static_cast<std::size_t>(format->Channels));
    float* out = pcm.Samples.data();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const std::byte* p = data.data() + frame * static_cast<std::size_t>(format->BlockAlign);
        for (int channel = 0; channel < format->Channels; ++channel)
            *out++ = Sample(p + channel * sampleBytes, *format);
    }
    return pcm;
}

TClip ToClip(const TPcm& pcm)
{
    TClip clip;
    if (pcm.Rate <= 0 || pcm.Channels <= 0 || pcm.Frames() == 0)
        return clip;
    const std::size_t sourceFrames = pcm.Frames();
    const auto channels = static_cast<std::size_t>(pcm.Channels);
    // Source frames per clip frame. At half of ClipRate it is 0.5, so 100 source frames become
    // 200.
    const double step = static_cast<double>(pcm.Rate) / ClipRate;
    const auto longest = static_cast<std::size_t>(LongestClipSeconds * ClipRate);
    const std::size_t frames = std::min(
        static_cast<std::size_t>(std::ceil(static_cast<double>(sourceFrames) / step)), longest);
    clip.Samples.resize(frames * ClipChannels);
    // Both indexes stop at the last one there is. The final frame can thus ask for a right-hand
    // neighbour, and a mono source gives its one channel to every clip channel. Source channels
    // beyond ClipChannels are left out.
    const auto at = [&](std::size_t frame, std::size_t channel) {
        return pcm.Samples[std::min(frame, sourceFrames - 1) * channels + std::min(channel, channels - 1)];
    };
    // Scaling by 32767 keeps both ends within 16 bits: 1.0 gives 32767 and -1.0 gives -32767.
    const auto toInt = [](float value) {
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    };
    // Linear interpolation between neighbouring frames: plenty for a short
    // effect, and exact when the rates agree.
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // Worked out from the frame number each time, so rounding errors do not add up. With a
        // step of 0.5, frame 3 is at 1.5: left is 1, weight is 0.5, and the value lies halfway
        // between source frames 1 and 2.
        const double position = static_cast<double>(frame) * step;
        const auto left = static_cast<std::size_t>(position);
        const auto weight = static_cast<float>(position - static_cast<double>(left));
        for (std::size_t channel = 0; channel < ClipChannels; ++channel) {
            const float value = at(left, channel) + (at(left + 1, channel) - at(left, channel)) * weight;
            clip.Samples[frame * ClipChannels + channel] = toInt(value);
        }
    }
    return clip;
}

} // namespace sound
