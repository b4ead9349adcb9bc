// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QApplication;
class QThread;

namespace platform {

// The application object, connected to the window system. Where no platform
// can start (no display to reach, or Qt's plugin for it missing) Qt would
// abort with a core dump; instead this prints one line naming the display it
// could not reach and ends the program with code 1. Qt's own messages of the
// start are held back until it is known to have worked.
std::unique_ptr<QApplication> StartApplication(int& argc, char** argv);

// What that line says, from Qt's messages about the platforms it tried (the
// plugins "not found" or "found but not loaded") and the environment's
// WAYLAND_DISPLAY and DISPLAY (empty when unset).
QString NoDisplayMessage(const QStringList& qtMessages, const QString& waylandDisplay, const QString& xDisplay);

// Qt's sound libraries print their own failures, from the sound thread and
// from the sound server's connection thread; the sound player tells each
// failure once in words of its own, so theirs would only repeat it. From the
// first call on they are dropped: all that `thread` prints (null: no sound
// thread just now) and the server connection's own lines.
void DropSoundLibraryMessages(const QThread* thread);

} // namespace platform
