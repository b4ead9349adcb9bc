// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundWorker.h"

#include "sound/CueSounds.h"
#include "sound/SoundDecoder.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace sound {

namespace {

// A cue asked for this long ago is not played any more: while the output
// opens or a file decodes, presses wait, and a fanfare a second late would
// sound like a mistake.
constexpr auto StaleAfter = std::chrono::milliseconds(250);
// A file the media framework has not decoded by then counts as broken.
constexpr int DecodeTimeLimitMs = 20'000;
// No sound file of a party is this large; reading one would only fill memory.
constexpr qint64 LargestWaveBytes = 64 * 1024 * 1024;

std::size_t Index(TCue cue)
{
    return static_cast<std::size_t>(cue);
}

QByteArray ReadSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TSoundFileError({pool::TMessageKind::SystemReason, {file.errorString().toStdString()}});
    if (file.size() > LargestWaveBytes)
        throw TSoundFileError({pool::TMessageKind::SoundFileTooLarge, {}});
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TSoundFileError({pool::TMessageKind::SystemReason, {file.errorString().toStdString()}});
    return bytes;
}

pool::TMessage FileMessage(const QString& path, pool::TMessage reason)
{
    return {pool::TMessageKind::SoundFileCannotPlay, {QDir::toNativeSeparators(path).toStdString()}, {std::move(reason)}};
}

} // namespace

void TSoundWorker::TDecoderDeleter::operator()(TSoundDecoder* decoder) const
{
    decoder->deleteLater();
}

TSoundWorker::TSoundWorker(TTell tell) : tell_(std::move(tell)) {}

TSoundWorker::~TSoundWorker() = default;

void TSoundWorker::Enable(const QString& folder)
{
    enabled_ = true;
    Load(folder);
    if (!output_.Open())
        Tell(OutputMessage());
    UpdateReady();
}

void TSoundWorker::Disable()
{
    enabled_ = false;
    output_.Close();
    UpdateReady();
}

void TSoundWorker::Load(const QString& folder)
{
    output_.StopLoop();
    ++generation_;
    for (auto& decoder : decoders_)
        decoder.reset();
    for (const TCue cue : AllCues)
        LoadCue(cue, folder.isEmpty() ? QString() : ReplacementFile(folder, cue));
    UpdateReady();
}

void TSoundWorker::Play(TCue cue, TSoundClock::time_point pressed)
{
    if (!enabled_ || TSoundClock::now() - pressed > StaleAfter)
        return;
    const std::shared_ptr<const TClip>& clip = clips_[Index(cue)];
    if (clip && !output_.Play(*clip))
        Tell(OutputMessage());
    UpdateReady();
}

void TSoundWorker::StartRoll(TSoundClock::time_point pressed)
{
    if (!enabled_ || TSoundClock::now() - pressed > StaleAfter)
        return;
    const std::shared_ptr<const TClip>& clip = clips_[Index(TCue::Roll)];
    if (clip && !output_.StartLoop(clip))
        Tell(OutputMessage());
    UpdateReady();
}

void TSoundWorker::StopRoll()
{
    output_.StopLoop();
}

void TSoundWorker::Shutdown()
{
    ++generation_;
    output_.Close();
}

void TSoundWorker::LoadCue(TCue cue, const QString& path)
{
    clips_[Index(cue)].reset();
    if (path.isEmpty()) {
        clips_[Index(cue)] = BuiltInClip(cue);
        return;
    }
    if (path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) {
        try {
            clips_[Index(cue)] = WaveClip(ReadSmallFile(path));
        } catch (const TSoundFileError& error) {
            Tell(FileMessage(path, error.Message()));
        }
        return;
    }
    // Told when done; the decoder goes with the next load or when finished,
    // and with the worker at the latest.
    const int generation = generation_;
    auto* decoder = new TSoundDecoder(path, [this, cue, path, generation](TDecoded result) {
        if (generation != generation_)
            return;
        if (const auto* pcm = std::get_if<TPcm>(&result))
            clips_[Index(cue)] = std::make_shared<const TClip>(ToClip(*pcm));
        else
            Tell(FileMessage(path, std::get<pool::TMessage>(std::move(result))));
        Forget(cue);
        UpdateReady();
    }, DecodeTimeLimitMs, this);
    decoders_[Index(cue)].reset(decoder);
}

void TSoundWorker::Forget(TCue cue)
{
    if (TSoundDecoder* decoder = decoders_[Index(cue)].release())
        decoder->deleteLater();
}

pool::TMessage TSoundWorker::OutputMessage() const
{
    return {pool::TMessageKind::SoundCannotPlay, {}, {output_.Error()}};
}

void TSoundWorker::Tell(const pool::TMessage& message)
{
    if (std::find(told_.begin(), told_.end(), message) != told_.end())
        return;
    told_.push_back(message);
    if (tell_)
        tell_(message);
}

void TSoundWorker::UpdateReady()
{
    bool decoding = false;
    for (const auto& decoder : decoders_)
        decoding = decoding || decoder != nullptr;
    Ready = enabled_ && output_.IsOpen() && !decoding;
}

} // namespace sound
