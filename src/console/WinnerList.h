// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

namespace console {

// The winners, newest first. Each row keeps the height its text wraps to at
// the list's width: a row added then costs the list's layout a look-up per
// row, where laying out the text of every row again took ten thousand
// winners longer than the press.
class TWinnerList : public QListWidget {
public:
    explicit TWinnerList(QWidget* parent);
    // Measures a row of the list, once its text and font are set.
    void Measure(QListWidgetItem& item) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureAll();

    int measuredWidth_ = -1;
};

} // namespace console
