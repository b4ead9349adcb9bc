// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundPlayer.h"

#include "sound/Clip.h"
#include "sound/SoundDecoder.h"
#include "platform/Language.h"
#include "sound/SoundOutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>

namespace sound {

namespace {

using TClock = std::chrono::steady_clock;

// A cue asked for this long ago is not played any more: while the output
// opens or a file decodes, presses wait, and a fanfare a second late would
// sound like a mistake.
constexpr auto StaleAfter = std::chrono::milliseconds(250);
// The sound thread gets this long to close its streams at quit; a sound
// server that does not answer must not keep the program from ending.
constexpr int ShutdownWaitMs = 1000;
// A file the media framework has not decoded by then counts as broken.
constexpr int DecodeTimeLimitMs = 20'000;
// No sound file of a party is this large; reading one would only fill memory.
constexpr qint64 LargestWaveBytes = 64 * 1024 * 1024;

std::size_t Index(TCue cue)
{
    return static_cast<std::size_t>(cue);
}

QString Name(TCue cue)
{
    return QString::fromLatin1(CueName(cue).data(), static_cast<qsizetype>(CueName(cue).size()));
}

std::shared_ptr<const TClip> WaveClip(const QByteArray& bytes)
{
    const TPcm pcm = ReadWave(std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    return std::make_shared<const TClip>(ToClip(pcm));
}

// The program's own sounds, read once from its resources.
std::shared_ptr<const TClip> BuiltInClip(TCue cue)
{
    static std::array<std::shared_ptr<const TClip>, AllCues.size()> clips;
    std::shared_ptr<const TClip>& clip = clips[Index(cue)];
    if (!clip) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(Name(cue)));
        clip = file.open(QIODevice::ReadOnly) ? WaveClip(file.readAll()) : std::make_shared<const TClip>();
    }
    return clip;
}

// The file in `folder` that replaces a cue: its name and one of the
// extensions, in any case, a WAVE file first.
QString ReplacementFile(const QDir& folder, TCue cue)
{
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const char* extension : {".wav", ".ogg", ".mp3"}) {
        const QString wanted = Name(cue) + QLatin1String(extension);
        for (const QString& file : files)
            if (file.compare(wanted, Qt::CaseInsensitive) == 0)
                return folder.filePath(file);
    }
    return QString();
}

// The sound libraries print their own failures from the sound thread and
// from the sound server's connection thread; the player tells each failure
// once in words of its own, so theirs would only repeat it.
std::atomic<QThread*> soundThread{nullptr};
QtMessageHandler previousHandler = nullptr;
std::atomic<bool> stuck{false};

void FilterSoundMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool fromSound = QThread::currentThread() == soundThread.load() ||
        message.startsWith(QLatin1String("Stream error")) || message.startsWith(QLatin1String("Failed to get "));
    if (fromSound && type != QtFatalMsg)
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

} // namespace

bool SoundThreadStuck()
{
    return stuck;
}

void WriteToStandardError(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The player's half in the sound thread: the output, the clips of the
// folder loaded and their decoders.
class TSoundWorker : public QObject {
public:
    explicit TSoundWorker(TSoundWarn warn) : warn_(std::move(warn)) {}

    std::atomic<bool> Ready{false};

    void Enable(const QString& folder)
    {
        enabled_ = true;
        Load(folder);
        if (!output_.Open())
            Warn(OutputMessage());
        UpdateReady();
    }

    void Disable()
    {
        enabled_ = false;
        output_.Close();
        UpdateReady();
    }

    void Load(const QString& folder)
    {
        output_.StopLoop();
        ++generation_;
        for (auto& decoder : decoders_)
            decoder.reset();
        const QDir sounds(QDir(folder).filePath(QStringLiteral("sounds")));
        for (const TCue cue : AllCues)
            LoadCue(cue, folder.isEmpty() ? QString() : ReplacementFile(sounds, cue));
        UpdateReady();
    }

    void Play(TCue cue, TClock::time_point pressed)
    {
        if (!enabled_ || TClock::now() - pressed > StaleAfter)
            return;
        const std::shared_ptr<const TClip>& clip = clips_[Index(cue)];
        if (clip && !output_.Play(*clip))
            Warn(OutputMessage());
        UpdateReady();
    }

    void StartRoll(TClock::time_point pressed)
    {
        if (!enabled_ || TClock::now() - pressed > StaleAfter)
            return;
        const std::shared_ptr<const TClip>& clip = clips_[Index(TCue::Roll)];
        if (clip && !output_.StartLoop(clip))
            Warn(OutputMessage());
        UpdateReady();
    }

    void StopRoll() { output_.StopLoop(); }

    void Shutdown()
    {
        ++generation_;
        output_.Close();
    }

private:
    void LoadCue(TCue cue, const QString& path)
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
                Warn(FileMessage(path, platform::Words(error.Message())));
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
                Warn(FileMessage(path, std::get<QString>(result)));
            Forget(cue);
            UpdateReady();
        }, DecodeTimeLimitMs, this);
        decoders_[Index(cue)].reset(decoder);
    }

    void Forget(TCue cue)
    {
        if (TSoundDecoder* decoder = decoders_[Index(cue)].release())
            decoder->deleteLater();
    }

    static QByteArray ReadSmallFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw TSoundFileError({pool::TMessageKind::SoundFileUnreadable, {file.errorString().toStdString()}});
        if (file.size() > LargestWaveBytes)
            throw TSoundFileError({pool::TMessageKind::SoundFileTooLarge, {}});
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw TSoundFileError({pool::TMessageKind::SoundFileUnreadable, {file.errorString().toStdString()}});
        return bytes;
    }

    QString OutputMessage() const
    {
        return QCoreApplication::translate("TSoundPlayer", "効果音を鳴らせません (%1)。音は鳴らさずに続けます")
            .arg(output_.Error());
    }

    static QString FileMessage(const QString& path, const QString& reason)
    {
        return QCoreApplication::translate("TSoundPlayer", "効果音のファイルを読めません: %1 (%2)。この音は鳴りません")
            .arg(QDir::toNativeSeparators(path), reason);
    }

    void Warn(const QString& message)
    {
        if (told_.insert(message).second && warn_)
            warn_(message);
    }

    void UpdateReady()
    {
        bool decoding = false;
        for (const auto& decoder : decoders_)
            decoding = decoding || decoder != nullptr;
        Ready = enabled_ && output_.IsOpen() && !decoding;
    }

    struct TDecoderDeleter {
        void operator()(TSoundDecoder* decoder) const { decoder->deleteLater(); }
    };

    TSoundWarn warn_;
    TSoundOutput output_{this};
    std::array<std::shared_ptr<const TClip>, AllCues.size()> clips_;
    std::array<std::unique_ptr<TSoundDecoder, TDecoderDeleter>, AllCues.size()> decoders_;
    int generation_ = 0;
    bool enabled_ = false;
    std::set<QString> told_;
};

TSoundPlayer::TSoundPlayer(TSoundWarn warn) : warn_(std::move(warn)) {}

TSoundPlayer::~TSoundPlayer()
{
    if (!thread_)
        return;
    TSoundWorker* worker = worker_;
    QMetaObject::invokeMethod(
        worker,
        [worker] {
            worker->Shutdown();
            delete worker;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    if (!thread_->wait(QDeadlineTimer(ShutdownWaitMs))) {
        // Stuck in the sound server: left to end with the process.
        stuck = true;
        (void)thread_.release();
        return;
    }
    soundThread = nullptr;
}

void TSoundPlayer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        rolling_ = false;
        QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->Disable(); }, Qt::QueuedConnection);
        return;
    }
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("sound"));
        worker_ = new TSoundWorker(warn_);
        worker_->moveToThread(thread_.get());
        thread_->start();
        soundThread = thread_.get();
        static const bool filtered = [] {
            previousHandler = qInstallMessageHandler(FilterSoundMessages);
            return true;
        }();
        (void)filtered;
    }
    QMetaObject::invokeMethod(worker_, [worker = worker_, folder = folder_] { worker->Enable(folder); },
        Qt::QueuedConnection);
}

void TSoundPlayer::SetFolder(const QString& folder)
{
    folder_ = folder;
    rolling_ = false;
    if (enabled_)
        QMetaObject::invokeMethod(worker_, [worker = worker_, folder] { worker->Load(folder); }, Qt::QueuedConnection);
}

void TSoundPlayer::Play(TCue cue)
{
    if (!enabled_)
        return;
    QMetaObject::invokeMethod(worker_, [worker = worker_, cue, pressed = TClock::now()] { worker->Play(cue, pressed); },
        Qt::QueuedConnection);
}

void TSoundPlayer::StartRoll()
{
    if (!enabled_ || rolling_)
        return;
    rolling_ = true;
    QMetaObject::invokeMethod(worker_, [worker = worker_, pressed = TClock::now()] { worker->StartRoll(pressed); },
        Qt::QueuedConnection);
}

void TSoundPlayer::StopRoll()
{
    if (!rolling_)
        return;
    rolling_ = false;
    QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->StopRoll(); }, Qt::QueuedConnection);
}

bool TSoundPlayer::Ready() const
{
    return enabled_ && worker_ != nullptr && worker_->Ready;
}

} // namespace sound
