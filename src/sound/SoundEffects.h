// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/Cue.h"
#include "sound/SoundPort.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace sound {

// The draw's sound effects as the window holds them. The player and Qt's
// sound libraries are a module of their own (tessaran-sound.so), loaded when
// the sound is first switched on and never before the window has shown its
// first picture: a start with the sound off loads none of it, one with the
// sound on loads it behind the window. A cue asked for before then loads it
// at once. Calls while switched off do nothing. A module that cannot be
// loaded is told once through the warn function and the draw goes on silent.
class TSoundEffects : public QObject {
public:
    // `moduleFolders`: where to look for the module, in order; by default
    // beside the program, then in its library folder.
    explicit TSoundEffects(TSoundWarn warn = {}, QStringList moduleFolders = {});
    ~TSoundEffects() override;

    // Silent until switched on.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // The folder whose sounds replace the built-in cues (sounds/ beside the data file).
    void SetFolder(const QString& folder);
    void Play(TCue cue);
    // The roll loops until StopRoll, switching off or a new folder.
    void StartRoll();
    void StopRoll();
    bool Rolling() const;
    // The player's output is open and the folder's cues are ready.
    bool Ready() const;

    // Whether this process has the player: its module loaded, or linked in.
    static bool Loaded();
    // A player's thread was still waiting on the sound server when the
    // player went; the program then ends without the libraries' cleanup.
    static bool Stuck();
    // For programs that link the player in (the tests): used instead of the module.
    static void UseLinkedPlayer(TMakeSoundPort make, TSoundStuck stuck);

private:
    bool Load();

    TSoundWarn warn_;
    QStringList moduleFolders_;
    std::unique_ptr<TSoundPort> port_;
    bool enabled_ = false;
    bool failed_ = false;
    QString folder_;
};

} // namespace sound
