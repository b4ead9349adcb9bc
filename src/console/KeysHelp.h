// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

namespace console {

// The keys at a glance: every command that has keys and its keys, from the
// command table, in the presenter's language. Over the console while it is
// open beside a full-screen stage; otherwise a window of its own, which any
// key closes.
class TKeysHelp : public QFrame {
    Q_OBJECT

public:
    // With no parent, a window of its own that goes once closed.
    explicit TKeysHelp(QWidget* parent = nullptr);

    // The lines shown, key column first: "Enter, Shift+Enter, ...", "抽選".
    QList<QStringList> Lines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QStringList> lines_;
};

} // namespace console
