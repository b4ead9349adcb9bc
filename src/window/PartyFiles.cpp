// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PartyFiles.h"

#include "platform/ErrorHandler.h"
#include "presentation/Backdrop.h"
#include "presentation/RevealSequence.h"
#include "sound/SoundEffects.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

// Looks beside the data file for a backdrop picture and a sounds folder. The constructor
// subscribes to the session, whose Loaded event has both looked up again and passed on, even when
// empty.
TPartyPaths PartyFilesBeside(const QString& dataFile)
{
    const QDir folder = QFileInfo(dataFile).absoluteDir();
    TPartyPaths paths;
    // The first match wins: with backdrop.png and backdrop.jpg both there, the png is taken.
    for (const char* name : {"backdrop.png", "backdrop.jpg", "backdrop.jpeg"}) {
        const QFileInfo candidate(folder.filePath(QLatin1String(name)));
        if (candidate.exists() && !candidate.isDir()) {
            paths.Backdrop = candidate.filePath();
            break;
        }
    }
    const QFileInfo sounds(folder.filePath(QStringLiteral("sounds")));
    if (sounds.isDir())
        paths.Sounds = sounds.filePath();
    return paths;
}

// loads_ is declared last, so the references Loaded() uses are bound before the session can call
// it.
TPartyFiles::TPartyFiles(draw::TDrawSession& session, presentation::TRevealSequence& sequence, sound::TSoundEffects& sound)
    : session_(session), sequence_(sequence), sound_(sound), loads_(session.Observe([this](draw::TDrawEvent event) {
          if (event == draw::TDrawEvent::Loaded)
              Loaded();
      }))
{
}

void TPartyFiles::Loaded()
{
    // Undoes the QFile::encodeName that TForm1 applies before loading.
    const TPartyPaths paths = PartyFilesBeside(QFile::decodeName(QByteArray::fromStdString(session_.DataFile())));
    sound_.SetFolder(paths.Sounds);
    QImage picture;
    if (!paths.Backdrop.isEmpty())
        platform::RunHandler([&] { picture = presentation::ReadBackdropPicture(paths.Backdrop); });
    // Still null without a picture or after a failed read, and set regardless, to replace the
    // previous load's.
    sequence_.SetBackdrop(picture);
}
