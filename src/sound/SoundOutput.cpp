// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace sound {

namespace {

// Streams opened with the output: enough for a fanfare still sounding under
// the next draw and its first field.
constexpr int FirstCueStreams = 3;
// Past this many cues at once the one nearest its end makes way.
constexpr int MostCueStreams = 8;
// A cue stream's buffer: the server starts a stream once this much is
// written, so it is small; a shorter clip is made up with silence (Play).
constexpr int CueBufferMs = 50;
// The roll is written this far ahead, so a busy machine that keeps the
// sound thread waiting this long still hears no gap.
constexpr int LoopBufferMs = 500;
constexpr int FeedIntervalMs = 20;
// After the last sample is written a stream plays on for its buffer and the
// server's own latency; it counts as busy this much longer.
constexpr int DrainMarginMs = 250;

QAudioFormat ClipFormat()
{
    QAudioFormat format;
    format.setSampleRate(ClipRate);
    format.setChannelCount(ClipChannels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qsizetype BytesFor(int milliseconds)
{
    return static_cast<qsizetype>(ClipRate) * milliseconds / 1000 * static_cast<qsizetype>(ClipFrameBytes);
}

pool::TMessage Reason(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return {pool::TMessageKind::SoundOutputCannotOpen, {}};
    case QAudio::IOError:
        return {pool::TMessageKind::SoundOutputCannotWrite, {}};
    case QAudio::UnderrunError:
    case QAudio::FatalError:
    case QAudio::NoError:
        break;
    }
    return {pool::TMessageKind::SoundOutputMissing, {}};
}

} // namespace

TSoundOutput::TSoundOutput(QObject* parent) : QObject(parent), feed_(new QTimer(this))
{
    clock_.start();
    feed_->setTimerType(Qt::PreciseTimer);
    feed_->setInterval(FeedIntervalMs);
    connect(feed_, &QTimer::timeout, this, &TSoundOutput::FeedLoop);
}

TSoundOutput::~TSoundOutput()
{
    Close();
}

bool TSoundOutput::Open()
{
    if (IsOpen())
        return true;
    voices_.resize(FirstCueStreams);
    for (TVoice& voice : voices_) {
        if (!OpenVoice(voice, CueBufferMs)) {
            Close();
            return false;
        }
    }
    if (!OpenVoice(loopVoice_, LoopBufferMs)) {
        Close();
        return false;
    }
    return true;
}

// Qt's sink runs the thread's events as it is destroyed, which would run the
// next cue in the middle of this one: a sink is stopped at once, silent, and
// destroyed from the event loop.
void TSoundOutput::Retire(TVoice& voice)
{
    if (voice.Sink) {
        voice.Sink->stop();
        voice.Sink.release()->deleteLater();
    }
    voice = TVoice();
}

bool TSoundOutput::OpenVoice(TVoice& voice, int bufferMs)
{
    Retire(voice);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        error_ = Reason(QAudio::FatalError);
        return false;
    }
    voice.Sink = std::make_unique<QAudioSink>(device, ClipFormat());
    voice.Sink->setBufferSize(BytesFor(bufferMs));
    voice.Device = voice.Sink->start();
    if (voice.Device == nullptr || voice.Sink->error() != QAudio::NoError) {
        error_ = Reason(voice.Device == nullptr ? QAudio::FatalError : voice.Sink->error());
        Retire(voice);
        return false;
    }
    return true;
}

void TSoundOutput::Close()
{
    feed_->stop();
    loop_ = nullptr;
    for (TVoice& voice : voices_)
        Retire(voice);
    voices_.clear();
    Retire(loopVoice_);
}

// A stream that has played out its last clip, or a new one while there is
// room; with every stream busy, the one nearest its end is cut short.
TSoundOutput::TVoice* TSoundOutput::FreeVoice()
{
    const qint64 now = clock_.elapsed();
    for (TVoice& voice : voices_)
        if (voice.BusyUntil <= now)
            return &voice;
    if (static_cast<int>(voices_.size()) < MostCueStreams) {
        TVoice added;
        if (!OpenVoice(added, CueBufferMs))
            return nullptr;
        voices_.push_back(std::move(added));
        return &voices_.back();
    }
    TVoice& soonest = *std::min_element(voices_.begin(), voices_.end(),
        [](const TVoice& a, const TVoice& b) { return a.BusyUntil < b.BusyUntil; });
    return OpenVoice(soonest, CueBufferMs) ? &soonest : nullptr;
}

bool TSoundOutput::Play(const TClip& clip)
{
    if (clip.Empty())
        return true;
    if (!Open())
        return false;
    TVoice* voice = FreeVoice();
    if (voice == nullptr) {
        Fail(error_);
        return false;
    }
    // All of it at once: the server holds it and plays it to the end, so a
    // busy machine can neither cut a cue short nor break it up.
    if (!Write(*voice, reinterpret_cast<const char*>(clip.Samples.data()), static_cast<qint64>(clip.Bytes())))
        return false;
    // The server starts a stream only once a buffer's worth is there: a
    // click shorter than that is followed by silence to make it up.
    const qint64 startAt = BytesFor(2 * CueBufferMs);
    if (static_cast<qint64>(clip.Bytes()) < startAt) {
        const QByteArray silence(startAt - static_cast<qint64>(clip.Bytes()), '\0');
        if (!Write(*voice, silence.constData(), silence.size()))
            return false;
    }
    voice->BusyUntil = clock_.elapsed() + static_cast<qint64>(clip.Seconds() * 1000) + CueBufferMs + DrainMarginMs;
    return true;
}

bool TSoundOutput::Write(TVoice& voice, const char* data, qint64 bytes)
{
    const qint64 written = voice.Device->write(data, bytes);
    if (written == bytes && voice.Sink->error() != QAudio::IOError && voice.Sink->state() != QAudio::StoppedState)
        return true;
    Fail(Reason(written < 0 ? QAudio::IOError : voice.Sink->error()));
    return false;
}

void TSoundOutput::Fail(pool::TMessage reason)
{
    Close();
    error_ = std::move(reason);
}

bool TSoundOutput::StartLoop(std::shared_ptr<const TClip> clip)
{
    if (!clip || clip->Empty())
        return true;
    if (!Open())
        return false;
    if (!loopVoice_.Sink && !OpenVoice(loopVoice_, LoopBufferMs)) {
        Fail(error_);
        return false;
    }
    loop_ = std::move(clip);
    loopFrame_ = 0;
    FeedLoop();
    if (loop_ != nullptr)
        feed_->start();
    return loop_ != nullptr;
}

// Tops the roll's stream up to its buffer, the clip over and over.
void TSoundOutput::FeedLoop()
{
    if (loop_ == nullptr || !loopVoice_.Sink)
        return;
    const std::size_t frames = loop_->Frames();
    std::size_t wanted = static_cast<std::size_t>(loopVoice_.Sink->bytesFree()) / ClipFrameBytes;
    while (wanted > 0) {
        const std::size_t run = std::min(wanted, frames - loopFrame_);
        const char* data = reinterpret_cast<const char*>(loop_->Samples.data() + loopFrame_ * ClipChannels);
        if (!Write(loopVoice_, data, static_cast<qint64>(run * ClipFrameBytes)))
            return;
        loopFrame_ = (loopFrame_ + run) % frames;
        wanted -= run;
    }
}

void TSoundOutput::StopLoop()
{
    if (loop_ == nullptr)
        return;
    feed_->stop();
    loop_ = nullptr;
    // Stopping the stream drops what the server still holds of the roll;
    // a fresh one waits for the next. Opened later, so a cue asked for with
    // the stop plays first.
    Retire(loopVoice_);
    QTimer::singleShot(100, this, [this] {
        if (IsOpen() && !loopVoice_.Sink && !OpenVoice(loopVoice_, LoopBufferMs))
            Fail(error_);
    });
}

} // namespace sound
