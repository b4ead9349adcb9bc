// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XDisplay.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace platform {

Display* XDisplay()
{
    // The offscreen platform may hold an X connection of its own for GL; it is not the screen's.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace platform
