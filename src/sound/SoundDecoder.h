// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pool/Messages.h"
#include "sound/Clip.h"

#include <QObject>
#include <QString>
#include <functional>
#include <variant>

class QAudioDecoder;
class QTimer;

namespace sound {

// The outcome of decoding a file: the sound, or why there is none.
using TDecoded = std::variant<TPcm, pool::TMessage>;

// Decodes one compressed sound file (Ogg Vorbis, MP3, whatever the system's
// media framework reads) with Qt's decoder, in the background of the thread
// it lives in, and calls `done` once with the result. A file that takes
// longer than `timeLimitMs` to decode counts as broken. `done` is called from
// inside the decoder's signals, so it must not delete this object but may
// deleteLater() it.
class TSoundDecoder : public QObject {
public:
    TSoundDecoder(const QString& path, std::function<void(TDecoded)> done, int timeLimitMs = 20'000,
        QObject* parent = nullptr);
    ~TSoundDecoder() override;

private:
    void TakeBuffers();
    void Finish(TDecoded result);

    QAudioDecoder* decoder_;
    QTimer* limit_;
    std::function<void(TDecoded)> done_;
    TPcm pcm_;
    bool finished_ = false;
};

} // namespace sound
