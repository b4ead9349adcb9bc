// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound {

// Every clip is kept in the one format the player's outputs are opened with,
// so playing is a plain copy: 48 kHz, two channels, 16-bit, interleaved.
constexpr int ClipRate = 48000;
constexpr int ClipChannels = 2;
constexpr std::size_t ClipFrameBytes = ClipChannels * sizeof(std::int16_t);
// A replacement longer than this is played up to here. A clip is handed to
// the sound server in one piece, and the server holds at most about 21 s.
constexpr double LongestClipSeconds = 20.0;

// Decoded sound as it came from a file: interleaved samples from -1 to 1.
struct TPcm {
    int Rate = 0;
    int Channels = 0;
    std::vector<float> Samples;

    std::size_t Frames() const { return Channels > 0 ? Samples.size() / static_cast<std::size_t>(Channels) : 0; }
};

// A cue ready to play.
struct TClip {
    std::vector<std::int16_t> Samples; // ClipChannels a frame

    std::size_t Frames() const { return Samples.size() / ClipChannels; }
    std::size_t Bytes() const { return Samples.size() * sizeof(std::int16_t); }
    bool Empty() const { return Samples.empty(); }
    double Seconds() const { return static_cast<double>(Frames()) / ClipRate; }
};

// A sound file that cannot be played; the message says why, in words for the presenter.
class TSoundFileError : public pool::TError {
public:
    using pool::TError::TError;
};

// Reads a RIFF WAVE file: integer PCM of 8 to 32 bits or 32- and 64-bit
// float, plain or WAVE_FORMAT_EXTENSIBLE, any rate and channel count.
// Throws TSoundFileError for anything else, a truncated header or no sound.
TPcm ReadWave(std::span<const std::byte> bytes);

// The clip of some decoded sound: mono is played on both channels, of more
// channels the first two (front left and right), other rates are resampled,
// and anything past LongestClipSeconds is left out.
TClip ToClip(const TPcm& pcm);

} // namespace sound
