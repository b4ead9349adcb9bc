// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sound/Clip.h"
#include "sound/Cue.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace sound {

// Where a cue's sound comes from: the program's own, or a file of the
// party's that replaces it.

// The clip of a WAVE file's bytes. Throws TSoundFileError.
std::shared_ptr<const TClip> WaveClip(const QByteArray& bytes);

// The program's own sound for a cue, read once from its resources.
std::shared_ptr<const TClip> BuiltInClip(TCue cue);

// The file in `folder` that replaces a cue: the cue's name with .wav, .ogg
// or .mp3, in any case, a WAVE file first; empty when there is none.
QString ReplacementFile(const QString& folder, TCue cue);

} // namespace sound
