// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Messages.h"
#include "sound/Clip.h"

#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <vector>

class QAudioSink;
class QIODevice;
class QTimer;

namespace sound {

// The sound device, as streams opened ahead of time so that a clip starts
// the moment it is written: a few for cues, which the sound server mixes
// when they overlap, and one for the drum roll, fed as it plays. Opening and
// writing may wait on the sound server, so it belongs in a thread of its own.
class TSoundOutput : public QObject {
public:
    explicit TSoundOutput(QObject* parent = nullptr);
    ~TSoundOutput() override;

    // False, with Error() saying why, when there is no device to play on.
    bool Open();
    void Close();
    bool IsOpen() const { return !voices_.empty(); }
    // Why the last Open, Play or StartLoop failed.
    const pool::TMessage& Error() const { return error_; }

    // Plays a clip whole, from its start, alongside whatever else plays.
    // False when the device failed; it is closed then.
    bool Play(const TClip& clip);
    // Plays a clip over and over, without a gap, until StopLoop.
    bool StartLoop(std::shared_ptr<const TClip> clip);
    // Silences the loop at once.
    void StopLoop();
    bool Looping() const { return loop_ != nullptr; }
    // Streams open for cues; more are opened when cues overlap.
    int CueStreams() const { return static_cast<int>(voices_.size()); }

private:
    struct TVoice {
        std::unique_ptr<QAudioSink> Sink;
        QIODevice* Device = nullptr;
        qint64 BusyUntil = 0; // ms on clock_
    };

    bool OpenVoice(TVoice& voice, int bufferMs);
    static void Retire(TVoice& voice);
    TVoice* FreeVoice();
    bool Write(TVoice& voice, const char* data, qint64 bytes);
    void FeedLoop();
    void Fail(pool::TMessage reason);

    QElapsedTimer clock_;
    std::vector<TVoice> voices_;
    TVoice loopVoice_;
    std::shared_ptr<const TClip> loop_; // the clip looping
    std::size_t loopFrame_ = 0;   // next frame of it to write
    QTimer* feed_;
    pool::TMessage error_;
};

} // namespace sound
