// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundPlayer.h"

#include "platform/Language.h"
#include "platform/StartUp.h"
#include "sound/SoundWorker.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace sound {

namespace {

// The sound thread gets this long to close its streams at quit; a sound
// server that does not answer must not keep the program from ending.
constexpr int ShutdownWaitMs = 1000;

// Set when a player gives up waiting for its thread; nothing here clears it, so it holds for the
// rest of the process.
std::atomic<bool> stuck{false};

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

TSoundPlayer::TSoundPlayer(TSoundWarn warn) : warn_(std::move(warn)) {}

TSoundPlayer::~TSoundPlayer()
{
    // No thread exists until the first SetEnabled(true).
    if (!thread_)
        return;
    TSoundWorker* worker = worker_;
    // Queued behind calls already posted, so those run first. The worker is deleted in the thread
    // it lives in, and quit() then ends the event loop, which lets the wait below return.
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
    platform::DropSoundLibraryMessages(nullptr);
}

void TSoundPlayer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        // Cleared so that StartRoll posts again once sound is back on.
        rolling_ = false;
        QMetaObject::invokeMethod(worker_, [worker = worker_] { worker->Disable(); }, Qt::QueuedConnection);
        return;
    }
    // Made once and kept while switched off, so worker_ is valid whenever enabled_ is true.
    if (!thread_) {
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("sound"));
        // Runs in the sound thread, hence its own copy of warn_.
        worker_ = new TSoundWorker([warn = warn_](const pool::TMessage& message) {
            if (warn)
                warn(platform::Words(message));
        });
        worker_->moveToThread(thread_.get());
        thread_->start();
        platform::DropSoundLibraryMessages(thread_.get());
    }
    QMetaObject::invokeMethod(worker_, [worker = worker_, folder = folder_] { worker->Enable(folder); },
        Qt::QueuedConnection);
}

void TSoundPlayer::SetFolder(const QString& folder)
{
    // Kept even while off, as the next Enable is handed it.
    folder_ = folder;
    rolling_ = false;
    if (enabled_)
        QMetaObject::invokeMethod(worker_, [worker = worker_, folder] { worker->Load(folder); }, Qt::QueuedConnection);
}

void TSoundPlayer::Play(TCue cue)
{
    if (!enabled_)
        return;
    // Stamped before queueing, so time spent waiting counts: a press that waits 300 ms exceeds the
    // worker's 250 ms limit and is dropped.
    QMetaObject::invokeMethod(worker_, [worker = worker_, cue, pressed = TSoundClock::now()] { worker->Play(cue, pressed); },
        Qt::QueuedConnection);
}

void TSoundPlayer::StartRoll()
{
    if (!enabled_ || rolling_)
        return;
    // Records the request, not the sound: it stays true even if the worker drops a stale press.
    rolling_ = true;
    QMetaObject::invokeMethod(worker_, [worker = worker_, pressed = TSoundClock::now()] { worker->StartRoll(pressed); },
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
    // enabled_ turns false at once, while the worker's atomic flag lags until the queued Disable
    // runs.
    return enabled_ && worker_ != nullptr && worker_->Ready;
}

} // namespace sound
