// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/ConsoleWindow.h"
#include "platform/Bitmap.h"
#include "presentation/AudienceView.h"
#include "presentation/StagedDraw.h"

#include <QSize>

namespace bench {

// A staged draw on a shown 1024 × 768 stage view with the console open
// beside it, wired as the window wires them, without a record. The
// console's buttons run nothing.
struct TConsoleRig {
    TConsoleRig()
    {
        View.resize(StageSize);
        View.show();
        QObject::connect(&Sequence, &presentation::TRevealSequence::Presented, &View, &presentation::TAudienceView::Present);
        Sequence.Resize(StageSize);
        Panel.resize(1280, 1024);
        Panel.show();
    }

    const QSize StageSize{1024, 768};
    presentation::TAudienceView View;
    presentation::TStagedDraw Staged{platform::StageDpi, {.Enabled = false}};
    draw::TDrawSession& Session = Staged.Session();
    presentation::TRevealSequence& Sequence = Staged.Sequence();
    console::TLoadClock Clock{Session};
    const TCommandDispatch Dispatch;
    console::TConsoleWindow Panel{Session, Sequence, View, Clock, Dispatch};
};

} // namespace bench
