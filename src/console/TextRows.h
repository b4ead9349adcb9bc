// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class QTextLayout;

namespace console {

struct TTextRow {
    QString Text;
    QColor Color;
    bool Struck = false; // a voided winner
};

// A column of rows of text, each wrapped at the width it is shown in and
// none cut short. A row is read from its source only to be shown: a press
// that adds fifty winners reads and lays out the few in view, and a list of
// ten thousand costs a press what a list of ten does. A row not yet shown
// counts as one line in the scroll bar's range until it is.
class TTextRows : public QAbstractScrollArea {
    Q_OBJECT

public:
    using TSource = std::function<TTextRow(std::size_t row)>;
    TTextRows(TSource source, QWidget* parent);
    ~TTextRows() override;

    std::size_t Count() const { return heights_.size(); }
    TTextRow Row(std::size_t row) const { return source_(row); }
    // All rows read anew, now `count` of them.
    void Reset(std::size_t count);
    // `count` new rows at the top, those below them moved down unchanged.
    void InsertAtTop(std::size_t count);
    // Rows first .. first + count - 1 read differently.
    void Changed(std::size_t first, std::size_t count);

    // Where a row is shown, in the viewport's coordinates.
    QRect RowRect(std::size_t row);
    std::optional<std::size_t> RowAt(QPoint point);

signals:
    // Pressed and released on the same row.
    void RowClicked(std::size_t row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int LineHeight() const;
    int Known(std::size_t row) const { return heights_[row] >= 0 ? heights_[row] : LineHeight(); }
    std::unique_ptr<QTextLayout> Lay(const TTextRow& row) const;
    int Measure(std::size_t row);
    void SetHeight(std::size_t row, int height);
    void Forget();
    void UpdateRange();
    // Walks the rows from the top to `row` (or to `point`), measuring only
    // rows that may be in view, as painting does.
    template <typename Stop>
    std::optional<std::pair<std::size_t, QRect>> Find(Stop stop);

    TSource source_;
    std::deque<int> heights_; // measured, or -1: not yet
    std::set<std::size_t> stale_; // in view, measured, and since changed
    long long total_ = 0;     // the rows' heights, a line each for those not yet measured
    int widthMeasured_ = -1;
    bool rangeDue_ = false; // the scroll bar's range is told at the next paint
    std::optional<std::size_t> pressed_;
};

} // namespace console
