// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "console/ConsoleWindow.h"

#include "console/KeysHelp.h"
#include "console/StagePreview.h"
#include "platform/Language.h"
#include "presentation/RevealSequence.h"
#include "presentation/AudienceView.h"

#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace console {

namespace {

const QColor SeenColor(0, 0, 0);
const QColor PendingColor(200, 40, 0);  // the presenter reads it before the audience does
const QColor NeverColor(90, 90, 140);
const QColor VoidedColor(150, 150, 150);

QString Duration(qint64 seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Lists and buttons take no focus: the keys must all reach the window, which
// passes them to the stage's dispatch (Space and Page Down draw there).
TTextRows* MakeRows(TTextRows::TSource source, QWidget* parent)
{
    auto* rows = new TTextRows(std::move(source), parent);
    rows->setFocusPolicy(Qt::NoFocus);
    return rows;
}

// A command's button, captioned from its row.
QPushButton* MakeButton(TCommand command, QWidget* parent)
{
    auto* button = new QPushButton(ButtonText(*FindCommand(command)), parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

// A row of the fields list, numbered from 1 as the stage's places and the
// batch's cards are.
QString Numbered(std::size_t row, const QString& text)
{
    return QStringLiteral("%1  %2").arg(row + 1).arg(text);
}

// Tells `list` which rows now read differently from `shown`: a list told
// to start afresh lays out all the rows in view again.
void ShowRows(TTextRows& list, std::vector<TTextRow>& shown, std::vector<TTextRow> rows, bool afresh)
{
    if (afresh || rows.size() != shown.size()) {
        shown = std::move(rows);
        list.Reset(shown.size());
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Text != shown[i].Text || rows[i].Color != shown[i].Color) {
            shown[i] = std::move(rows[i]);
            list.Changed(i, 1);
        }
    }
}

QLabel* MakeLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

TConsoleWindow::TConsoleWindow(const draw::TDrawSession& session, const presentation::TRevealSequence& sequence,
    const presentation::TAudienceView& view, const TLoadClock& clock, const TCommandDispatch& commands)
    : session_(session), sequence_(sequence), view_(view), clock_(clock), commands_(commands)
{
    setWindowTitle(tr("Tessaran 司会者画面"));
    // The stage keeps the keyboard when this opens; keys pressed here reach it anyway.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The program ends with the stage's window, whether or not this is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);

    preview_ = new TStagePreview(view, sequence, this);
    time_ = MakeLabel(this);
    nextLabel_ = MakeLabel(this);
    left_ = MakeLabel(this);
    sealed_ = MakeLabel(this);
    entry_ = MakeLabel(this);
    fields_ = MakeRows([this](std::size_t row) { return FieldRow(row); }, this);
    more_ = MakeLabel(this);
    QPalette more = more_->palette();
    more.setColor(QPalette::WindowText, NeverColor);
    more_->setPalette(more);
    tiers_ = MakeRows([this](std::size_t row) { return row < tierRows_.size() ? tierRows_[row] : TTextRow{}; }, this);
    winners_ = MakeRows(
        [this](std::size_t row) {
            const TWinnerRow winner = contents_.Winners[row];
            return TTextRow{winner.Text, winner.Voided ? VoidedColor : SeenColor, winner.Voided};
        },
        this);
    next_ = MakeButton(TCommand::Select, this);
    void_ = MakeButton(TCommand::Void, this);
    blank_ = MakeButton(TCommand::Blank, this);
    roll_ = MakeButton(TCommand::Roll, this);

    auto* status = new QVBoxLayout;
    status->addWidget(time_);
    status->addWidget(left_);
    status->addWidget(sealed_);
    status->addWidget(new QLabel(tr("次の操作"), this));
    status->addWidget(nextLabel_);
    status->addStretch(1);
    auto* entry = new QVBoxLayout;
    entry->addWidget(entry_);
    entry->addWidget(fields_, 1);
    entry->addWidget(more_);
    auto* results = new QVBoxLayout;
    tiersTitle_ = new QLabel(tr("賞品の残り"), this);
    results->addWidget(tiersTitle_);
    results->addWidget(tiers_, 1);
    results->addWidget(new QLabel(tr("当選者（新しい順）"), this));
    results->addWidget(winners_, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(next_, 2);
    buttons->addWidget(void_, 1);
    buttons->addWidget(roll_, 1);
    buttons->addWidget(blank_, 1);

    auto* grid = new QGridLayout(this);
    // The screen sizes the console, never its contents: a window made wider
    // than a small projector by its buttons' captions would drop out of full
    // screen (Qt leaves it on growing a window's smallest size).
    grid->setSizeConstraint(QLayout::SetNoConstraint);
    grid->addWidget(preview_, 0, 0);
    grid->addLayout(status, 0, 1);
    grid->addLayout(entry, 1, 0);
    grid->addLayout(results, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setRowStretch(0, 4);
    grid->setRowStretch(1, 5);

    connect(next_, &QPushButton::clicked, this, [this] { commands_.Run(TCommand::Select); });
    connect(void_, &QPushButton::clicked, this, &TConsoleWindow::ConfirmVoid);
    // With a batch shown, its rows are the cards: a click chooses one for 取り消し.
    connect(fields_, &TTextRows::RowClicked, this, [this](std::size_t row) {
        if (session_.Batch() != nullptr && chooseCard_)
            chooseCard_(row);
    });
    connect(blank_, &QPushButton::clicked, this, [this] { commands_.Run(TCommand::Blank); });
    connect(roll_, &QPushButton::clicked, this, [this] { commands_.Run(TCommand::Roll); });
    // Every press, load and void ends in one Stepped; the stage goes black without one.
    connect(&sequence, &presentation::TRevealSequence::Stepped, this, &TConsoleWindow::Refresh);
    connect(&view, &presentation::TAudienceView::BlankChanged, this, &TConsoleWindow::Refresh);
    ticker_ = new QTimer(this);
    ticker_->setInterval(1000);
    connect(ticker_, &QTimer::timeout, this, &TConsoleWindow::RefreshClock);

    SetSizes(720);
    Refresh();
    RefreshClock();
}

TConsoleWindow::~TConsoleWindow() = default;

// Sized to be read standing a step back from the laptop.
void TConsoleWindow::SetSizes(int screenHeight)
{
    const int base = std::max(14, screenHeight / 40);
    QFont font = this->font();
    font.setPixelSize(base);
    setFont(font);
    QFont big = font;
    big.setPixelSize(base * 3 / 2);
    big.setBold(true);
    nextLabel_->setFont(big);
    entry_->setFont(big);
    more_->setFont(big);
    QFont fields = font;
    fields.setPixelSize(base * 3 / 2);
    fields_->setFont(fields);
    QFont buttons = font;
    buttons.setPixelSize(base * 5 / 4);
    for (QPushButton* button : {next_, void_, roll_, blank_}) {
        button->setFont(buttons);
        button->setMinimumHeight(base * 3);
    }
}

void TConsoleWindow::ShowOn(QScreen* screen, platform::TFullScreenWay way)
{
    if (screen == nullptr)
        return;
    SetSizes(screen->geometry().height());
    platform::ShowFullScreenOn(*this, screen, way);
    show();
}

// The clock runs only while shown: a console closed is left to be deleted later.
void TConsoleWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    RefreshClock();
    ticker_->start();
}

void TConsoleWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ticker_->stop();
}

void TConsoleWindow::keyPressEvent(QKeyEvent* event)
{
    if (KeysShown()) {
        HideKeys();
        event->accept();
        return;
    }
    if (commands_.KeyDown(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TConsoleWindow::ShowKeys()
{
    if (keys_ == nullptr) {
        keys_ = new TKeysHelp(this);
        keys_->setFont(font());
    }
    PlaceKeys();
    keys_->show();
    keys_->raise();
}

// As wide as its lines want, within the console, and as tall as they then
// wrap to: on a small console the descriptions wrap rather than run off it.
void TConsoleWindow::PlaceKeys()
{
    const int margin = std::max(width(), height()) / 40;
    const int w = std::min(keys_->sizeHint().width(), width() - 2 * margin);
    const int h = std::min(keys_->hasHeightForWidth() ? keys_->heightForWidth(w) : keys_->sizeHint().height(),
        height() - 2 * margin);
    keys_->setGeometry(QRect(QPoint(), QSize(w, h)).translated(rect().center() - QPoint(w / 2, h / 2)));
}

void TConsoleWindow::HideKeys()
{
    if (keys_ != nullptr)
        keys_->hide();
}

bool TConsoleWindow::KeysShown() const
{
    return keys_ != nullptr && keys_->isVisible();
}

void TConsoleWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (keys_ != nullptr)
        PlaceKeys();
}

void TConsoleWindow::ConfirmVoid()
{
    if (!contents_.CanVoid)
        return;
    // Not a child: leaving full screen meanwhile closes this window, which
    // must not take the open box with it.
    QMessageBox box(QMessageBox::Question, windowTitle(),
        platform::Words({pool::TMessageKind::VoidQuestion,
            {contents_.VoidTarget.toStdString()}}),
        QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setFont(font());
    // A stray draw key from a remote must not confirm it.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    // Over this window, never on the audience's screen.
    box.adjustSize();
    box.move(geometry().center() - QPoint(box.width() / 2, box.height() / 2));
    const QPointer<TConsoleWindow> self(this);
    const int answer = box.exec();
    if (self != nullptr && answer == QMessageBox::Yes)
        commands_.Run(TCommand::Void);
}

void TConsoleWindow::Refresh()
{
    const TWinnersChange winners = UpdateContents(contents_, session_);

    entry_->setText(tr("最後に引いた当選者：%1").arg(contents_.Entry));
    RefreshFields();
    nextLabel_->setText(contents_.Next);
    left_->setText(contents_.Left);
    sealed_->setText(contents_.Sealed);
    sealed_->setVisible(!contents_.Sealed.isEmpty());
    RefreshTiers();
    RefreshWinners(winners);
    void_->setEnabled(contents_.CanVoid);
    blank_->setText(ButtonText(*FindCommand(TCommand::Blank), session_.Blanked()));
}

// The lists are told which rows read differently, and lay out and paint
// only those in view.
void TConsoleWindow::RefreshFields()
{
    if (const draw::TBatch* batch = session_.Batch()) {
        std::vector<TCardMark> marks;
        marks.reserve(batch->Cards.size());
        for (std::size_t card = 0; card < batch->Cards.size(); ++card)
            marks.push_back({batch->Cards[card].Winner, batch->Cards[card].Voided, session_.ChosenCard() == card});
        const bool same = !cardMarks_.empty() && marks.size() == cardMarks_.size()
            && std::equal(marks.begin(), marks.end(), cardMarks_.begin(),
                // A press that fills voided cards leaves the others as they were.
                [](const TCardMark& now, const TCardMark& was) { return now.Winner == was.Winner || was.Voided; });
        if (!same) {
            fieldRows_.clear();
            fields_->Reset(marks.size());
        } else {
            for (std::size_t card = 0; card < marks.size(); ++card)
                if (marks[card] != cardMarks_[card])
                    fields_->Changed(card, 1);
        }
        cardMarks_ = std::move(marks);
    } else {
        std::vector<TTextRow> rows;
        rows.reserve(contents_.Fields.size());
        for (std::size_t i = 0; i < contents_.Fields.size(); ++i) {
            const TFieldRow& row = contents_.Fields[i];
            TTextRow shown{Numbered(i, row.Text), SeenColor};
            if (row.State == TFieldState::Pending) {
                shown.Text += tr("　（未表示）");
                shown.Color = PendingColor;
            } else if (row.State == TFieldState::Never) {
                shown.Text += tr("　（画面に出ません）");
                shown.Color = NeverColor;
            }
            rows.push_back(std::move(shown));
        }
        ShowRows(*fields_, fieldRows_, std::move(rows), !cardMarks_.empty());
        cardMarks_.clear();
    }
    // Below the list, where it shows however far the list is scrolled.
    more_->setText(contents_.MoreFields);
    more_->setVisible(!contents_.MoreFields.isEmpty());
}

TTextRow TConsoleWindow::FieldRow(std::size_t row) const
{
    if (!cardMarks_.empty()) {
        if (row >= contents_.Cards.size())
            return {};
        return {Numbered(row, contents_.Cards[row].Text), SeenColor};
    }
    return row < fieldRows_.size() ? fieldRows_[row] : TTextRow{};
}

void TConsoleWindow::RefreshTiers()
{
    std::vector<TTextRow> rows;
    rows.reserve(contents_.Tiers.size());
    for (const TTierRow& tier : contents_.Tiers)
        rows.push_back({tr("%1　残り %2 / %3").arg(tier.Prize).arg(tier.Left).arg(tier.Of), SeenColor});
    ShowRows(*tiers_, tierRows_, std::move(rows), false);
    // Without a prize list the winners take the whole column.
    tiers_->setVisible(!contents_.Tiers.empty());
    tiersTitle_->setVisible(!contents_.Tiers.empty());
}

void TConsoleWindow::RefreshWinners(const TWinnersChange& change)
{
    if (change.Reset) {
        winners_->Reset(contents_.Winners.size());
        return;
    }
    winners_->InsertAtTop(change.Added);
    if (change.Changed > 0)
        winners_->Changed(change.Added, change.Changed);
}

void TConsoleWindow::RefreshClock()
{
    time_->setText(ClockText());
}

QString TConsoleWindow::ClockText() const
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss"));
    const std::optional<qint64> since = clock_.SecondsSinceLoad();
    return tr("時刻 %1　　読み込みから %2").arg(now, since ? Duration(*since) : QStringLiteral("—"));
}

} // namespace console
