// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/WinnerList.h"

#include <QEvent>
#include <QResizeEvent>
#include <QStyleOptionViewItem>

namespace console {

TWinnerList::TWinnerList(QWidget* parent) : QListWidget(parent)
{
    // The scroll bar is there from the start, so the width rows wrap to
    // does not change when the list outgrows its window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TWinnerList::Measure(QListWidgetItem& item) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The width the list lays its rows out in.
    option.rect = QRect(QPoint(), maximumViewportSize());
    item.setSizeHint(QSize());
    item.setSizeHint(itemDelegate()->sizeHint(option, indexFromItem(&item)));
}

void TWinnerList::MeasureAll()
{
    for (int row = 0; row < count(); ++row)
        Measure(*item(row));
}

void TWinnerList::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    const int width = maximumViewportSize().width();
    if (width == measuredWidth_)
        return;
    measuredWidth_ = width;
    MeasureAll();
}

// The console's text grows with the screen it is shown on.
void TWinnerList::changeEvent(QEvent* event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        MeasureAll();
}

} // namespace console
