// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/WinnerList.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QStyleOptionViewItem>

namespace console {

namespace {

constexpr int TextMargin = 4;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

// Rows measured and painted by the same wrap: the style's own item drawing
// measures a wrapped row at two lines, then paints it on one and cuts it
// short, which takes the prize off a winner's row.
class TWrappingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // A row's measured height is kept with it (Measure); only a row not
    // measured yet is laid out here.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (const QVariant kept = index.data(Qt::SizeHintRole); kept.isValid())
            return kept.toSize();
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const int width = std::max(1, option.rect.width() - 2 * TextMargin);
        const QRect text = item.fontMetrics.boundingRect(QRect(0, 0, width, 1 << 20), TextFlags, item.text);
        return QSize(text.width() + 2 * TextMargin, text.height() + 2 * TextMargin);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        item.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(QPalette::Text));
        if (const QVariant color = index.data(Qt::ForegroundRole); color.canConvert<QBrush>())
            painter->setPen(color.value<QBrush>().color());
        painter->drawText(option.rect.adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin), TextFlags, text);
        painter->restore();
    }
};

} // namespace

TWinnerList::TWinnerList(QWidget* parent) : QListWidget(parent)
{
    // The scroll bar is there from the start, so the width rows wrap to
    // does not change when the list outgrows its window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setItemDelegate(new TWrappingDelegate(this));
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
