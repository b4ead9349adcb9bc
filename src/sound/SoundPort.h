// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/Cue.h"
#include "sound/SoundPlayer.h"

#include <QString>

namespace sound {

// The sound player as the program reaches it in its module, which holds
// the player and Qt's sound libraries (sound::TSoundEffects loads it).
class TSoundPort {
public:
    virtual ~TSoundPort() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetFolder(const QString& folder) = 0;
    virtual void Play(TCue cue) = 0;
    virtual void StartRoll() = 0;
    virtual void StopRoll() = 0;
    virtual bool Rolling() const = 0;
    virtual bool Ready() const = 0;
};

// The module's two functions, found by these names. The number changes with
// any change to TSoundPort, so a module of another build is not taken.
using TMakeSoundPort = TSoundPort* (*)(TSoundWarn warn);
using TSoundStuck = bool (*)();
inline constexpr char MakeSoundPortName[] = "tessaran_sound_port_1";
inline constexpr char SoundStuckName[] = "tessaran_sound_stuck_1";
// The module's file name, beside the program or in its library folder.
inline constexpr char SoundModuleFile[] = "tessaran-sound.so";

} // namespace sound

extern "C" {
sound::TSoundPort* tessaran_sound_port_1(sound::TSoundWarn warn);
bool tessaran_sound_stuck_1();
}
