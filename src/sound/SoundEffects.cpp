// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/SoundEffects.h"

#include "platform/FirstFrame.h"
#include "platform/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <cstdio>

namespace sound {

namespace {

// The player, once this process has it: from the module, or linked in.
TMakeSoundPort makePort = nullptr;
TSoundStuck soundStuck = nullptr;

void WriteLine(const QString& message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Beside the program (a build, or a copy of one), then where it is
// installed, relative to the program so that an unpacked package finds its own.
QStringList DefaultModuleFolders()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.path(), QDir::cleanPath(programFolder.filePath(QStringLiteral(TESSARAN_SOUND_MODULE_DIR)))};
}

// Loads the module from the first of `folders` that holds it; on failure,
// the reason. A QLibrary that goes out of scope leaves its library loaded,
// so the functions resolved stay good for the rest of the process.
QString LoadModule(const QStringList& folders)
{
    QString path;
    for (const QString& folder : folders) {
        path = QDir(folder).filePath(QLatin1String(SoundModuleFile));
        if (QFileInfo::exists(path))
            break;
    }
    QLibrary library(path);
    if (!library.load())
        return library.errorString();
    const auto make = reinterpret_cast<TMakeSoundPort>(library.resolve(MakeSoundPortName));
    const auto stuck = reinterpret_cast<TSoundStuck>(library.resolve(SoundStuckName));
    if (make == nullptr || stuck == nullptr)
        return library.errorString();
    makePort = make;
    soundStuck = stuck;
    return QString();
}

} // namespace

TSoundEffects::TSoundEffects(TSoundWarn warn, QStringList moduleFolders)
    : warn_(warn ? std::move(warn) : TSoundWarn(WriteLine)),
      moduleFolders_(moduleFolders.isEmpty() ? DefaultModuleFolders() : std::move(moduleFolders))
{
}

TSoundEffects::~TSoundEffects() = default;

bool TSoundEffects::Loaded()
{
    return makePort != nullptr;
}

bool TSoundEffects::Stuck()
{
    return soundStuck != nullptr && soundStuck();
}

void TSoundEffects::UseLinkedPlayer(TMakeSoundPort make, TSoundStuck stuck)
{
    makePort = make;
    soundStuck = stuck;
}

bool TSoundEffects::Load()
{
    if (port_)
        return true;
    if (failed_)
        return false;
    if (makePort == nullptr) {
        const QString reason = LoadModule(moduleFolders_);
        if (!reason.isEmpty()) {
            failed_ = true;
            warn_(platform::Words({pool::TMessageKind::SoundModuleMissing, {}, {{pool::TMessageKind::SystemReason, {reason.toStdString()}}}}));
            return false;
        }
    }
    port_.reset(makePort(warn_));
    port_->SetFolder(folder_);
    port_->SetEnabled(enabled_);
    return true;
}

void TSoundEffects::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (port_) {
        port_->SetEnabled(enabled);
        return;
    }
    // Switched on at the start: the libraries load behind the window's first picture.
    if (enabled)
        platform::AfterFirstFrame(this, [this] {
            if (enabled_)
                Load();
        });
}

void TSoundEffects::SetFolder(const QString& folder)
{
    folder_ = folder;
    if (port_)
        port_->SetFolder(folder);
}

void TSoundEffects::Play(TCue cue)
{
    if (enabled_ && Load())
        port_->Play(cue);
}

void TSoundEffects::StartRoll()
{
    if (enabled_ && Load())
        port_->StartRoll();
}

void TSoundEffects::StopRoll()
{
    if (port_)
        port_->StopRoll();
}

bool TSoundEffects::Rolling() const
{
    return port_ && port_->Rolling();
}

bool TSoundEffects::Ready() const
{
    return port_ && port_->Ready();
}

} // namespace sound
