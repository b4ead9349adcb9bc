// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/Cue.h"

#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace sound {

class TSoundWorker;

// A player's thread was still waiting on the sound server when the player
// went. Qt's sound libraries hold a lock of their own while they wait, and
// their cleanup at exit would wait on it too: the program then ends without
// that cleanup.
bool SoundThreadStuck();

// Where a sound failure is told: one line, once for each distinct message.
// Called from the sound thread.
using TSoundWarn = std::function<void(const QString& message)>;
void WriteToStandardError(const QString& message);

// The draw's sound effects. Every call returns at once: the device, the
// files and the decoding are handled in a thread of the player's own, so a
// sound never delays a key, a fade step or the record. A failure (no device,
// a broken file, a busy server) leaves that cue silent and is told once
// through the warn function, never in a box.
class TSoundPlayer {
public:
    explicit TSoundPlayer(TSoundWarn warn = WriteToStandardError);
    ~TSoundPlayer();
    TSoundPlayer(const TSoundPlayer&) = delete;
    TSoundPlayer& operator=(const TSoundPlayer&) = delete;

    // Silent until switched on; nothing is started before.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // The party's sounds folder: its files replace the built-in cues one by
    // one (draw, field, last, roll; .wav, .ogg or .mp3). Empty: none.
    void SetFolder(const QString& folder);

    void Play(TCue cue);
    // The roll loops until StopRoll, switching off or a new folder.
    void StartRoll();
    void StopRoll();
    bool Rolling() const { return rolling_; }

    // The output is open and the cues of the folder are ready to play; for
    // tests and benchmarks, which must not guess when playing can begin.
    bool Ready() const;

private:
    TSoundWarn warn_;
    std::unique_ptr<QThread> thread_;
    TSoundWorker* worker_ = nullptr; // lives in thread_
    bool enabled_ = false;
    bool rolling_ = false;
    QString folder_;
};

} // namespace sound
