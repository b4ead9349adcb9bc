// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound module's entry: the player behind the port the program holds.
#include "sound/SoundPort.h"

namespace sound {
namespace {

// Hands each call on to a player it owns. The program reaches it only through TSoundPort's virtual
// functions, so it need not link the player itself.
class TModulePort final : public TSoundPort {
public:
    explicit TModulePort(TSoundWarn warn) : player_(std::move(warn)) {}

    void SetEnabled(bool enabled) override { player_.SetEnabled(enabled); }
    void SetFolder(const QString& folder) override { player_.SetFolder(folder); }
    void Play(TCue cue) override { player_.Play(cue); }
    void StartRoll() override { player_.StartRoll(); }
    void StopRoll() override { player_.StopRoll(); }
    bool Rolling() const override { return player_.Rolling(); }
    bool Ready() const override { return player_.Ready(); }

private:
    TSoundPlayer player_;
};

} // namespace
} // namespace sound

extern "C" {

// The caller owns the returned port. C linkage and default visibility keep the name plain and
// exported, as the loader looks it up by string.
__attribute__((visibility("default"))) sound::TSoundPort* tessaran_sound_port_1(sound::TSoundWarn warn)
{
    return new sound::TModulePort(std::move(warn));
}

// Takes no port, so it can still be asked after the player is gone.
__attribute__((visibility("default"))) bool tessaran_sound_stuck_1()
{
    return sound::SoundThreadStuck();
}

}
