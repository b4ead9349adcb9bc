// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundDecoder.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace sound {

namespace {

// Appends the buffer's samples as floats; false for a format we do not know.
bool Append(TPcm& pcm, const QAudioBuffer& buffer)
{
    const QAudioFormat format = buffer.format();
    const auto samples = static_cast<std::size_t>(buffer.frameCount()) * static_cast<std::size_t>(format.channelCount());
    const std::size_t start = pcm.Samples.size();
    // Room is made first and the samples are written in place, after those of earlier buffers.
    pcm.Samples.resize(start + samples);
    float* out = pcm.Samples.data() + start;
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        // Unsigned bytes rest at 128: 0 becomes -1, 128 becomes 0 and 255 becomes 127/128, just
        // under 1.
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = (buffer.constData<quint8>()[i] - 128) / 128.0f;
        return true;
    case QAudioFormat::Int16:
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = buffer.constData<qint16>()[i] / 32768.0f;
        return true;
    case QAudioFormat::Int32:
        // Divided as a double, since a float cannot hold all 32 bits; the value is rounded once,
        // at the end.
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<float>(buffer.constData<qint32>()[i] / 2147483648.0);
        return true;
    case QAudioFormat::Float:
        for (std::size_t i = 0; i < samples; ++i) {
            const float value = buffer.constData<float>()[i];
            // A NaN or an infinity counts as silence, so that none reaches the conversion to 16
            // bits.
            out[i] = std::isfinite(value) ? value : 0.0f;
        }
        return true;
    default:
        // Takes back the room made above, so a refused buffer leaves the earlier samples as they
        // were.
        pcm.Samples.resize(start);
        return false;
    }
}

} // namespace

TSoundDecoder::TSoundDecoder(const QString& path, std::function<void(TDecoded)> done, int timeLimitMs, QObject* parent)
    : QObject(parent), decoder_(new QAudioDecoder(this)), limit_(new QTimer(this)), done_(std::move(done))
{
    limit_->setSingleShot(true);
    connect(limit_, &QTimer::timeout, this, [this] { Finish(pool::TMessage{pool::TMessageKind::SoundDecodeUnfinished, {}}); });
    connect(decoder_, &QAudioDecoder::bufferReady, this, &TSoundDecoder::TakeBuffers);
    connect(decoder_, &QAudioDecoder::finished, this, [this] {
        // Buffers may still be waiting when the end is announced. Should taking them already have
        // called Finish, the call below returns at once and the callback is not run twice.
        TakeBuffers();
        if (pcm_.Frames() == 0)
            Finish(pool::TMessage{pool::TMessageKind::SoundDecodedNothing, {}});
        else
            Finish(std::move(pcm_));
    });
    connect(decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [this](QAudioDecoder::Error) {
        const QString reason = decoder_->errorString();
        Finish(reason.isEmpty() ? pool::TMessage{pool::TMessageKind::NotASoundFile, {}}
                                : pool::TMessage{pool::TMessageKind::SystemReason, {reason.toStdString()}});
    });
    // The time limit is not yet running on this path, and with this object as its context the call
    // is dropped if the decoder is destroyed first.
    if (!decoder_->isSupported()) {
        // Told from the event loop, as every other outcome is.
        QTimer::singleShot(0, this, [this] { Finish(pool::TMessage{pool::TMessageKind::SoundFormatNoReader, {}}); });
        return;
    }
    // Asked for in the clips' own rate and channels: the framework then
    // converts with its own resampler, and some decoders (MP3) will not hand
    // out their native format at all.
    QAudioFormat format;
    format.setSampleRate(ClipRate);
    format.setChannelCount(ClipChannels);
    format.setSampleFormat(QAudioFormat::Float);
    decoder_->setAudioFormat(format);
    decoder_->setSource(QUrl::fromLocalFile(path));
    // Started ahead of the decoder, so that a Finish from within start() also stops the limit.
    limit_->start(timeLimitMs);
    decoder_->start();
}

TSoundDecoder::~TSoundDecoder()
{
    // Set before stop(), so that a signal raised by stopping cannot reach the callback of an
    // object being destroyed.
    finished_ = true;
    if (decoder_->isSupported())
        decoder_->stop();
}

void TSoundDecoder::TakeBuffers()
{
    while (!finished_ && decoder_->bufferAvailable()) {
        const QAudioBuffer buffer = decoder_->read();
        if (!buffer.isValid())
            continue;
        const QAudioFormat format = buffer.format();
        // The first valid buffer sets the rate and channels, taken from what was delivered and not
        // from what was asked for.
        if (pcm_.Rate == 0) {
            pcm_.Rate = format.sampleRate();
            pcm_.Channels = format.channelCount();
        }
        // A stream that changes its format midway is one we cannot splice.
        if (format.sampleRate() != pcm_.Rate || format.channelCount() != pcm_.Channels || !Append(pcm_, buffer)) {
            Finish(pool::TMessage{pool::TMessageKind::SoundFormatUnreadable, {}});
            return;
        }
        // Checked after the whole buffer is added, so the sound may run slightly over: at 48000 Hz
        // decoding ends with the buffer that reaches 960000 frames. A long file thus succeeds
        // without being decoded to its end.
        if (static_cast<double>(pcm_.Frames()) >= LongestClipSeconds * pcm_.Rate) {
            Finish(std::move(pcm_));
            return;
        }
    }
}

// Every outcome comes through here and the first one wins; later ones, such as an error after the
// time limit, are dropped.
void TSoundDecoder::Finish(TDecoded result)
{
    if (finished_)
        return;
    // Set before stop() and the callback, so that anything they set off finds the work already
    // finished.
    finished_ = true;
    limit_->stop();
    decoder_->stop();
    // Moved to a local so that whatever the callback captured is released when this call returns,
    // not when the decoder is destroyed.
    auto done = std::move(done_);
    done(std::move(result));
}

} // namespace sound
