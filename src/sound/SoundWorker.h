// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Messages.h"
#include "sound/Clip.h"
#include "sound/Cue.h"
#include "sound/SoundOutput.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace sound {

class TSoundDecoder;

using TSoundClock = std::chrono::steady_clock;

// The player's half in the sound thread: the output, the clips of the
// folder loaded and their decoders. Every call comes from that thread; a
// failure is told once through `tell`, and the cue stays silent.
class TSoundWorker : public QObject {
public:
    using TTell = std::function<void(const pool::TMessage&)>;

    explicit TSoundWorker(TTell tell);
    ~TSoundWorker() override;

    // The output is open and no decoder is still at work; read from any thread.
    std::atomic<bool> Ready{false};

    void Enable(const QString& folder);
    void Disable();
    // The cues of `folder` (empty: none) in place of the built-in ones.
    void Load(const QString& folder);
    // `pressed`: when the presenter asked, so a late cue is dropped.
    void Play(TCue cue, TSoundClock::time_point pressed);
    void StartRoll(TSoundClock::time_point pressed);
    void StopRoll();
    void Shutdown();

private:
    struct TDecoderDeleter {
        void operator()(TSoundDecoder* decoder) const;
    };

    void LoadCue(TCue cue, const QString& path);
    void Forget(TCue cue);
    pool::TMessage OutputMessage() const;
    void Tell(const pool::TMessage& message);
    void UpdateReady();

    TTell tell_;
    TSoundOutput output_{this};
    std::array<std::shared_ptr<const TClip>, AllCues.size()> clips_;
    std::array<std::unique_ptr<TSoundDecoder, TDecoderDeleter>, AllCues.size()> decoders_;
    int generation_ = 0;
    bool enabled_ = false;
    std::vector<pool::TMessage> told_;
};

} // namespace sound
