// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/CueSounds.h"

#include <QDir>
#include <QFile>
#include <array>
#include <span>

namespace sound {

namespace {

QString Name(TCue cue)
{
    // The length goes along because a string_view need not end in a null character.
    return QString::fromLatin1(CueName(cue).data(), static_cast<qsizetype>(CueName(cue).size()));
}

} // namespace

std::shared_ptr<const TClip> WaveClip(const QByteArray& bytes)
{
    const TPcm pcm = ReadWave(std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    return std::make_shared<const TClip>(ToClip(pcm));
}

std::shared_ptr<const TClip> BuiltInClip(TCue cue)
{
    static std::array<std::shared_ptr<const TClip>, AllCues.size()> clips;
    // The cue's enum value is the index, so the values must run from 0 without gaps, as many as
    // AllCues holds.
    std::shared_ptr<const TClip>& clip = clips[static_cast<std::size_t>(cue)];
    if (!clip) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(Name(cue)));
        // A resource that does not open leaves an empty clip, which is kept and not tried again;
        // if WaveClip throws, the slot stays null and the next call reads anew.
        clip = file.open(QIODevice::ReadOnly) ? WaveClip(file.readAll()) : std::make_shared<const TClip>();
    }
    return clip;
}

QString ReplacementFile(const QString& folder, TCue cue)
{
    const QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    // Extensions form the outer loop so that their order decides, not the folder's: of draw.mp3
    // and Draw.WAV, the latter is returned.
    for (const char* extension : {".wav", ".ogg", ".mp3"}) {
        const QString wanted = Name(cue) + QLatin1String(extension);
        for (const QString& file : files)
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(file);
    }
    return QString();
}

} // namespace sound
