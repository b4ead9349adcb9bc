// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/TextRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <cmath>
#include <map>
#include <set>

namespace console {

namespace {

constexpr int Margin = 4;

// The height a row laid out takes, its margins included.
int RowHeight(const QTextLayout& layout)
{
    return static_cast<int>(std::ceil(layout.boundingRect().height())) + 2 * Margin;
}

// The rows to a screen reader, and to the end-to-end tests that read the
// console through the accessibility bus: a list, each row an item named by
// its text, read when asked.
class TRowsAccessible;

class TRowAccessible : public QAccessibleInterface {
public:
    TRowAccessible(TRowsAccessible& list, std::size_t row) : list_(list), row_(row) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

private:
    TRowsAccessible& list_;
    std::size_t row_;
};

class TRowsAccessible : public QAccessibleWidget {
public:
    explicit TRowsAccessible(TTextRows* rows) : QAccessibleWidget(rows, QAccessible::List) {}
    ~TRowsAccessible() override
    {
        for (const auto& [row, child] : children_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
    }
    TTextRows* Rows() const { return static_cast<TTextRows*>(widget()); }

    int childCount() const override { return static_cast<int>(Rows()->Count()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= Rows()->Count())
            return nullptr;
        QAccessibleInterface*& child = children_[static_cast<std::size_t>(index)];
        if (child == nullptr) {
            child = new TRowAccessible(const_cast<TRowsAccessible&>(*this), static_cast<std::size_t>(index));
            QAccessible::registerAccessibleInterface(child);
        }
        return child;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (const auto& [row, kept] : children_)
            if (kept == child)
                return static_cast<int>(row);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint point = Rows()->viewport()->mapFromGlobal(QPoint(x, y));
        const std::optional<std::size_t> row = Rows()->RowAt(point);
        return row ? child(static_cast<int>(*row)) : nullptr;
    }

private:
    mutable std::map<std::size_t, QAccessibleInterface*> children_;
};

bool TRowAccessible::isValid() const
{
    return list_.isValid() && row_ < list_.Rows()->Count();
}

QWindow* TRowAccessible::window() const
{
    return list_.window();
}

QAccessibleInterface* TRowAccessible::parent() const
{
    return &list_;
}

QString TRowAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name && isValid() ? list_.Rows()->Row(row_).Text : QString();
}

QRect TRowAccessible::rect() const
{
    if (!isValid())
        return {};
    TTextRows& rows = *list_.Rows();
    const QRect shown = rows.RowRect(row_);
    return QRect(rows.viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessibleInterface* RowsFactory(const QString&, QObject* object)
{
    if (auto* rows = qobject_cast<TTextRows*>(object))
        return new TRowsAccessible(rows);
    return nullptr;
}

} // namespace

TTextRows::TTextRows(TSource source, QWidget* parent) : QAbstractScrollArea(parent), source_(std::move(source))
{
    static const bool factory = (QAccessible::installFactory(&RowsFactory), true);
    (void)factory;
    // The scroll bar is there from the start, so the width rows wrap to
    // does not change when the list outgrows its window.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setBackgroundRole(QPalette::Base);
    UpdateRange();
}

TTextRows::~TTextRows() = default;

int TTextRows::LineHeight() const
{
    return fontMetrics().height() + 2 * Margin;
}

void TTextRows::Reset(std::size_t count)
{
    heights_.assign(count, -1);
    stale_.clear();
    total_ = static_cast<long long>(count) * LineHeight();
    pressed_.reset();
    verticalScrollBar()->setValue(0);
    rangeDue_ = true;
    viewport()->update();
}

void TTextRows::InsertAtTop(std::size_t count)
{
    if (count == 0)
        return;
    heights_.insert(heights_.begin(), count, -1);
    // Stale rows moved down with the rest.
    std::set<std::size_t> moved;
    for (const std::size_t row : stale_)
        moved.insert(row + count);
    stale_ = std::move(moved);
    total_ += static_cast<long long>(count) * LineHeight();
    pressed_.reset();
    // A presenter reading further down keeps the rows read; at the top the
    // new rows come into view.
    if (verticalScrollBar()->value() > 0) {
        UpdateRange();
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(count) * LineHeight());
    } else {
        rangeDue_ = true;
    }
    viewport()->update();
}

void TTextRows::Changed(std::size_t first, std::size_t count)
{
    // A row in view is painted again where it is, the rows around it left
    // alone unless its new text takes another height; one out of view is
    // measured when it comes into view.
    const std::size_t end = std::min(first + count, heights_.size());
    const auto found = Find([first](std::size_t row, const QRect&) { return row == first; });
    if (!found)
        return;
    QRect rect = found->second;
    const QRect view = viewport()->rect();
    for (std::size_t row = first; row < end; ++row) {
        rect.setHeight(Known(row));
        if (heights_[row] >= 0 && rect.intersects(view)) {
            stale_.insert(row);
            viewport()->update(rect);
        } else {
            SetHeight(row, -1);
            viewport()->update();
        }
        rect.translate(0, rect.height());
    }
    rangeDue_ = true;
}

void TTextRows::SetHeight(std::size_t row, int height)
{
    total_ += (height >= 0 ? height : LineHeight()) - Known(row);
    heights_[row] = height;
}

// Every row measured again: the width or the font changed.
void TTextRows::Forget()
{
    std::fill(heights_.begin(), heights_.end(), -1);
    stale_.clear();
    total_ = static_cast<long long>(heights_.size()) * LineHeight();
    rangeDue_ = true;
    viewport()->update();
}

void TTextRows::UpdateRange()
{
    QScrollBar& bar = *verticalScrollBar();
    const int page = viewport()->height();
    // Scrolled to the end, the view stays there when the rows there turn
    // out taller than the line they were counted as.
    const bool atEnd = bar.value() > 0 && bar.value() == bar.maximum();
    bar.setRange(0, static_cast<int>(std::clamp<long long>(total_ - page, 0, INT_MAX)));
    if (atEnd)
        bar.setValue(bar.maximum());
    // A scroll bar told its steps again paints itself again, whether or not
    // they changed.
    if (bar.pageStep() != page)
        bar.setPageStep(page);
    if (bar.singleStep() != LineHeight())
        bar.setSingleStep(LineHeight());
}

// Wrapped where words end, or anywhere in a word longer than the row.
std::unique_ptr<QTextLayout> TTextRows::Lay(const TTextRow& row) const
{
    QFont font = this->font();
    font.setStrikeOut(row.Struck);
    auto layout = std::make_unique<QTextLayout>(row.Text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // The glyphs shaped to measure the row are the ones painted.
    layout->setCacheEnabled(true);
    const qreal width = std::max(1, viewport()->width() - 2 * Margin);
    qreal y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int TTextRows::Measure(std::size_t row)
{
    if (heights_[row] < 0) {
        const std::unique_ptr<QTextLayout> layout = Lay(source_(row));
        SetHeight(row, RowHeight(*layout));
    }
    return heights_[row];
}

template <typename Stop>
std::optional<std::pair<std::size_t, QRect>> TTextRows::Find(Stop stop)
{
    const int width = viewport()->width();
    long long y = -verticalScrollBar()->value();
    for (std::size_t row = 0; row < heights_.size(); ++row) {
        // Rows above the view keep the height they are known by.
        const int height = y + Known(row) > 0 ? Measure(row) : Known(row);
        const QRect rect(0, static_cast<int>(std::clamp<long long>(y, INT_MIN / 2, INT_MAX / 2)), width, height);
        if (stop(row, rect))
            return std::pair{row, rect};
        y += height;
    }
    return std::nullopt;
}

QRect TTextRows::RowRect(std::size_t row)
{
    const auto found = Find([row](std::size_t at, const QRect&) { return at == row; });
    UpdateRange();
    return found ? found->second : QRect();
}

std::optional<std::size_t> TTextRows::RowAt(QPoint point)
{
    const auto found = Find([point](std::size_t, const QRect& rect) { return rect.top() > point.y() || rect.contains(point); });
    UpdateRange();
    if (!found || !found->second.contains(point))
        return std::nullopt;
    return found->first;
}

void TTextRows::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRegion dirty = event->region();
    for (const QRect& rect : dirty)
        painter.fillRect(rect, palette().base());
    const int bottom = viewport()->height();
    const int width = viewport()->width();
    long long y = -verticalScrollBar()->value();
    const long long before = total_;
    for (std::size_t row = 0; row < heights_.size() && y < bottom; ++row) {
        const int known = Known(row);
        const bool stale = stale_.erase(row) > 0;
        if (y + known <= 0) {
            // Scrolled out of view since it changed: measured when back.
            if (stale)
                SetHeight(row, -1);
            y += known;
            continue;
        }
        if (heights_[row] >= 0 && !stale && !dirty.intersects(QRect(0, static_cast<int>(y), width, known))) {
            y += known;
            continue;
        }
        // Laid out once, for its height and for painting it.
        const TTextRow text = source_(row);
        const std::unique_ptr<QTextLayout> layout = Lay(text);
        const int height = RowHeight(*layout);
        SetHeight(row, height);
        const QRect rect(0, static_cast<int>(y), width, height);
        // Rows below one that grew or shrank move: those this paint does
        // not reach are painted again.
        if (height != known) {
            const QRegion below = QRegion(0, rect.top(), width, bottom - rect.top()).subtracted(dirty);
            if (!below.isEmpty())
                viewport()->update(below);
        }
        if (dirty.intersects(rect)) {
            painter.setPen(text.Color.isValid() ? text.Color : palette().color(QPalette::Text));
            layout->draw(&painter, QPointF(Margin, y + Margin));
        }
        y += height;
    }
    // The scroll bar is told once, after the rows in view are measured: a
    // scroll bar whose range changes lays its area out again, and twice
    // a press cost more than the rows.
    if (rangeDue_ || total_ != before) {
        rangeDue_ = false;
        UpdateRange();
    }
}

void TTextRows::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->width() != widthMeasured_) {
        widthMeasured_ = viewport()->width();
        Forget();
    } else {
        UpdateRange();
    }
}

// The console's text grows with the screen it is shown on.
void TTextRows::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Forget();
}

void TTextRows::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton ? RowAt(event->position().toPoint()) : std::nullopt;
}

void TTextRows::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<std::size_t> row = RowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row && row == pressed_)
        emit RowClicked(*row);
    pressed_.reset();
}

void TTextRows::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace console
