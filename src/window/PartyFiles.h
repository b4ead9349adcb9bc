// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "draw/DrawSession.h"

#include <QString>

namespace presentation {
class TRevealSequence;
}
namespace sound {
class TSoundEffects;
}

// The party's own files in the data file's folder, each empty where there
// is none. The prize list beside them is the session's: it is read with the
// load, without Qt (pool::TPrizeList::PathBeside).
struct TPartyPaths {
    QString Backdrop; // backdrop.png, else backdrop.jpg or backdrop.jpeg
    QString Sounds;   // the sounds folder, whose files replace the built-in cues
};
TPartyPaths PartyFilesBeside(const QString& dataFile);

// Finds the party's files anew with every load of the session and hands
// each to what uses it: the picture to the reveal sequence, the sounds
// folder to the player. A picture that cannot be shown is reported and the
// stage keeps its usual backdrop; nothing about these files stops the draw.
class TPartyFiles {
public:
    TPartyFiles(draw::TDrawSession& session, presentation::TRevealSequence& sequence, sound::TSoundEffects& sound);

private:
    void Loaded();

    const draw::TDrawSession& session_;
    presentation::TRevealSequence& sequence_;
    sound::TSoundEffects& sound_;
    draw::TObservation loads_;
};
