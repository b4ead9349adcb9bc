// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/KeysHelp.h"

#include "Commands.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace console {

TKeysHelp::TKeysHelp(QWidget* parent) : QFrame(parent)
{
    setWindowTitle(tr("キー一覧"));
    setAutoFillBackground(true);
    setFrameShape(parent != nullptr ? QFrame::Box : QFrame::NoFrame);
    if (parent == nullptr)
        setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(tr("キー一覧"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 0, 1, 2);
    int row = 1;
    for (const TKeyLine& line : KeyLines()) {
        const QString keys = line.Keys.join(QStringLiteral(", "));
        lines_.append({keys, line.What});
        auto* keyLabel = new QLabel(keys, this);
        keyLabel->setFont(bold);
        grid->addWidget(keyLabel, row, 0);
        auto* what = new QLabel(line.What, this);
        // Over a small console a long description wraps within it.
        what->setWordWrap(parent != nullptr);
        grid->addWidget(what, row, 1);
        ++row;
    }
    auto* closing = new QLabel(parent != nullptr ? tr("次のキーで閉じます") : tr("どのキーでも閉じます"), this);
    grid->addWidget(closing, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

QList<QStringList> TKeysHelp::Lines() const
{
    return lines_;
}

// A window of its own closes on any key and keeps it; over the console the
// console decides.
void TKeysHelp::keyPressEvent(QKeyEvent* event)
{
    if (!isWindow()) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    close();
}

} // namespace console
