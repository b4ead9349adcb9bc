// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QWidget>

class QTimer;

namespace presentation {
class TAudienceView;
class TRevealSequence;
}

namespace console {

// What the audience sees, scaled to fit: the stage window's own picture (or
// its black while blanked), read when painting. It keeps no copy of the
// picture, so a fade step costs the stage nothing but a repaint request here.
class TStagePreview : public QWidget {
    Q_OBJECT

public:
    TStagePreview(const presentation::TAudienceView& view, const presentation::TRevealSequence& sequence,
        QWidget* parent = nullptr);

    // Where the stage's picture goes in this widget, its shape kept.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void StagePresented(const QRect& rect);
    void Flush();

    const presentation::TAudienceView& view_;
    QTimer* catchUp_ = nullptr;
    QRect pending_;       // changed since the last repaint asked for
    bool skipped_ = false; // the last step's repaint was left for later
};

} // namespace console
