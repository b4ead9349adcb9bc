// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/Bitmap.h"
#include "platform/Timer.h"
#include "pool/EntryPool.h"
#include "presentation/StagedDraw.h"
#include "EntryText.h"
#include "PoolHook.h"
#include "SessionHook.h"
#include "TempDir.h"

#include <QFontMetrics>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

// A reveal sequence on a stage of 600 × 400 pixels, with entries given
// inline and every copy to the window recorded from then on.
class SequenceTest : public testing::Test {
protected:
    SequenceTest()
    {
        sequence.Resize(QSize(600, 400));
        QObject::connect(&sequence, &presentation::TRevealSequence::Presented,
            [this](const QImage&, const QRect& rect) { presented.push_back(rect); });
        pool.Seed(0);
    }

    void SetEntries(std::string_view text) { pool::TEntryPoolTestHook::SetEntries(pool, support::EntriesFromText(text)); }

    // Runs timer events by hand until the current fade has closed.
    void FinishFade()
    {
        for (int i = 0; i <= presentation::FadeSteps && timer.Enabled(); ++i)
            sequence.TimerTimer();
    }

    // The darkest pixel of a rectangle of the stage, as (red, green, blue).
    QRgb Darkest(const QRect& rect) const
    {
        QRgb darkest = qRgb(255, 255, 255);
        const QRect area = rect.intersected(stage.Image().rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = stage.Image().pixel(x, y);
                if (qRed(p) + qGreen(p) + qBlue(p) < qRed(darkest) + qGreen(darkest) + qBlue(darkest))
                    darkest = p;
            }
        return darkest;
    }

    // The text cell of the field being revealed.
    QRect WordCell()
    {
        const auto& word = sequence.CurrentWord();
        stage.SetFontSize(word.Size);
        return QRect(word.X, word.Y, stage.TextWidth(word.Shown), QFontMetrics(stage.Font()).height());
    }

    presentation::TStagedDraw draw{96.0, {.Enabled = false}};
    draw::TDrawSession& session = draw.Session();
    pool::TEntryPool& pool = draw::TDrawSessionTestHook::Pool(session);
    platform::TBitmap& stage = draw.Stage();
    platform::TTimer& timer = draw.Timer();
    presentation::TRevealSequence& sequence = draw.Sequence();
    std::vector<QRect> presented;
};
