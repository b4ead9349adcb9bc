// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainForm.h"

#include "ScreenMenu.h"
#include "platform/ErrorHandler.h"
#include "presentation/AudienceView.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QUrl>

namespace {

constexpr QPoint InitialPosition(192, 107);
constexpr QSize InitialOuterSize(654, 565);
const char* const DefaultDataFile = "data.csv";
const char* const SoundSetting = "sound";
// The screen chosen for the stage, by name and model.
const char* const ScreenNameSetting = "stage/screen";
const char* const ScreenModelSetting = "stage/model";

// Kept in the user's configuration folder (~/.config/tessaran/tessaran.conf).
QSettings Settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tessaran"), QStringLiteral("tessaran"));
}

// The dialog's name box keeps every key but Esc for itself, so when Enter
// accepts the dialog its completer never learns of it: the completion list, a
// window of its own, stays over the stage and takes the keyboard, and it pops
// up again when the folder being typed has finished loading. Unhooking the
// completer hides the list and stops both; the box hooks it back on focus.
void UnhookCompleters(const QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (QCompleter* completer = edit->completer()) {
            // Hide first: closing the list gives the box focus, which hooks it up again.
            completer->popup()->hide();
            completer->setWidget(nullptr);
        }
    }
}

void HookCompleters(const QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (QCompleter* completer = edit->completer())
            completer->setWidget(edit);
    }
}

} // namespace

std::optional<QString> DroppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return std::nullopt;
    return path;
}

QString AboutText()
{
    return QStringLiteral("Tessaran\n\tTessaran developers\n\n      2003/10/17");
}

TForm1::TForm1(TFormOptions options, QWidget* parent)
    : QMainWindow(parent),
      draw_(platform::StageDpi, std::move(options.Record)),
      dispatch_(*this),
      view_(new presentation::TAudienceView(this)),
      startFile_(std::move(options.StartFile)),
      resumeRecord_(std::move(options.ResumeRecord)),
      presentation_(*this, *view_, [this] { return MakeConsole(); },
          options.Clock != nullptr ? *options.Clock : platform::TClock::System())
{
    setWindowTitle(QStringLiteral("Tessaran"));
    setAcceptDrops(true);
    setCentralWidget(view_);
    view_->setFont(platform::WindowFont());
    view_->setFocus();
    {
        // Used when that screen is there, passed over in silence when not.
        const QSettings settings = Settings();
        if (settings.contains(QLatin1String(ScreenNameSetting)))
            presentation_.SetChoice(TScreenChoice{settings.value(QLatin1String(ScreenNameSetting)).toString(),
                settings.value(QLatin1String(ScreenModelSetting)).toString()});
    }
    connect(&presentation_, &TPresentationMode::ChoiceChanged, this, [this] {
        QSettings settings = Settings();
        if (const std::optional<TScreenChoice>& choice = presentation_.Choice()) {
            settings.setValue(QLatin1String(ScreenNameSetting), choice->Name);
            settings.setValue(QLatin1String(ScreenModelSetting), choice->Model);
        } else {
            settings.remove(QLatin1String(ScreenNameSetting));
            settings.remove(QLatin1String(ScreenModelSetting));
        }
    });
    CreateMenus();
    PlaceWindow();

    presentation::TRevealSequence& sequence = draw_.Sequence();
    draw_.Timer().SetInterval(100);
    connect(&sequence, &presentation::TRevealSequence::Presented, view_, &presentation::TAudienceView::Present);
    connect(&sequence, &presentation::TRevealSequence::CardsShown, this, [this] { sound_.Play(sound::TCue::Last); });
    connect(view_, &presentation::TAudienceView::Resized, this, [this](const QSize& size) {
        platform::RunHandler([this, &size] {
            draw_.Sequence().SetDisplayScale(view_->devicePixelRatioF());
            draw_.Sequence().Resize(size);
        });
    });
    // Also when the window system switches by itself.
    connect(&presentation_, &TPresentationMode::Changed, this, &TForm1::SyncChecks);
    dispatch_.OnRun([this] { SyncChecks(); });

    // The backdrop is ready before the first show, at the size the client
    // area will then have; the view hands down any other size it gets.
    sequence.Resize(InitialClientSize());
    // Off unless the presenter switched it on last time: a program silent
    // yesterday does not surprise anyone today.
    if (Settings().value(QLatin1String(SoundSetting), false).toBool())
        mnSoundClick();
    drawEvents_ = draw_.Session().Observe([this](draw::TDrawEvent event) {
        if (event == draw::TDrawEvent::Voided)
            sound_.StopRoll();
        else if (event == draw::TDrawEvent::Blanked)
            view_->SetBlank(Session().Blanked());
    });

    SyncChecks();
    sequence.ClearStage();
    draw_.Session().Seed(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
}

TForm1::~TForm1() = default;

void TForm1::CreateMenus()
{
    // Shortcuts are shown in the menu but matched by keyPressEvent, which
    // knows whether the menu bar is attached and ignores auto-repeat.
    for (const TMenu menu : {TMenu::File, TMenu::View, TMenu::Help}) {
        QMenu* items = menuBar()->addMenu(MenuTitle(menu));
        for (const TCommandRow& row : Commands()) {
            if (row.menu != menu)
                continue;
            if (row.separatorBefore)
                items->addSeparator();
            if (row.screenList) {
                mnShowOn_ = new TScreenMenu(Caption(row), presentation_,
                    [this](const std::optional<TScreenChoice>& choice) { ChooseScreen(choice); }, items);
                items->addMenu(mnShowOn_);
                continue;
            }
            const QString caption = Caption(row);
            const QString shortcut = ShortcutText(row);
            QAction* action = items->addAction(shortcut.isEmpty() ? caption : caption + QLatin1Char('\t') + shortcut);
            if (row.Checkable()) {
                action->setCheckable(true);
                checkItems_[row.command] = action;
            }
            connect(action, &QAction::triggered, this, [this, command = row.command] { dispatch_.Run(command); });
        }
        if (menu == TMenu::File)
            mnFile_ = items;
        else if (menu == TMenu::View)
            mnView_ = items;
        else
            mnHelp_ = items;
    }
    SyncChecks();
}

void TForm1::SyncChecks()
{
    for (const auto& [command, action] : checkItems_)
        action->setChecked(dispatch_.Checked(command).value_or(false));
}

// Made on first use: building a file dialog reads icons and the folder, which
// would double the time to the first frame.
QFileDialog* TForm1::OpenDialog()
{
    if (dlgOpen_ == nullptr)
        CreateOpenDialog();
    return dlgOpen_;
}

void TForm1::CreateOpenDialog()
{
    dlgOpen_ = new QFileDialog(this, tr("入力ファイルを選択してください。"));
    dlgOpen_->setOption(QFileDialog::DontUseNativeDialog);
    dlgOpen_->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpen_->setFileMode(QFileDialog::AnyFile); // a typed name need not exist
    const QString csvFiles = tr("CSV ファイル (*.csv)");
    dlgOpen_->setNameFilters({csvFiles, tr("全てのファイル (*.*)")});
    dlgOpen_->selectNameFilter(csvFiles);
    dlgOpen_->setDefaultSuffix(QString());
    dlgOpen_->setSizeGripEnabled(true);
    dlgOpen_->setDirectory(QDir::current());
    connect(dlgOpen_, &QDialog::finished, this, [this] { UnhookCompleters(dlgOpen_); });
}

void TForm1::PlaceWindow()
{
    move(InitialPosition);
    // The outer size is 654 × 565; without a frame drawn around the window
    // that is also its own size. The frame, if any, is known only once shown.
    resize(InitialOuterSize);
}

// Before the first show the layout has not placed the client area yet: the
// window's size less the menu bar's.
QSize TForm1::InitialClientSize() const
{
    const int menuHeight = menuAttached_ ? menuBar()->sizeHint().height() : 0;
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound((height() - menuHeight) * ratio));
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    platform::RunHandler([this] { FormShow(); });
    view_->setFocus();
}

// The window manager's frame is known only once it has taken the window in,
// which it announces with a move. Shrink once so the frame included is 654 × 565.
void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    if (frameFitted_ || !shown_ || FullScreen())
        return;
    const QSize frame = frameGeometry().size() - size();
    if (frame.width() <= 0 && frame.height() <= 0)
        return;
    frameFitted_ = true;
    if (size() == InitialOuterSize)
        resize(InitialOuterSize - frame);
}

// Loads "data.csv", or the file named at start, once, when the window is
// first shown. Reloading at later shows would put entries already drawn back
// into the pool mid-draw. A draw that cannot be resumed is reported and the
// program starts as without the resume.
void TForm1::FormShow()
{
    if (resumeRecord_ && platform::RunHandler([this] { draw_.Session().Resume(*resumeRecord_); }))
        return;
    // A file asked for by name is read even if missing, so the box says why nothing loaded.
    if (startFile_) {
        LoadEntries(QFile::encodeName(*startFile_).toStdString());
        return;
    }
    const QFileInfo info(QString::fromLatin1(DefaultDataFile));
    if (info.exists() && !info.isDir())
        LoadEntries(DefaultDataFile);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    // The keys at a glance over the console go with the next key, which does nothing else.
    if (console::TConsoleWindow* console = Console(); console != nullptr && console->KeysShown()) {
        console->HideKeys();
        event->accept();
        return;
    }
    if (dispatch_.KeyDown(*event))
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void TForm1::mnOpenClick()
{
    QFileDialog* dialog = OpenDialog();
    const QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    const QScreen* screen = active->screen() ? active->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->geometry();
        const QSize size = dialog->size().expandedTo(dialog->sizeHint());
        dialog->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 3);
    }
    HookCompleters(dialog);
    const int result = dialog->exec();
    // The keys go to the stage again, whichever window had them last.
    activateWindow();
    view_->setFocus();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    OpenFile(dialog->selectedFiles().constFirst());
}

// The file's folder becomes the current one, so a later full-screen switch or
// the dialog starts there.
void TForm1::OpenFile(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QDir::setCurrent(folder);
    QFileDialog* dialog = OpenDialog();
    dialog->setDirectory(folder);
    dialog->selectFile(path);
    LoadEntries(QFile::encodeName(path).toStdString());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedFile(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Loaded once the drop is over: an error box inside it would keep the
    // file manager waiting for the drop to finish.
    QMetaObject::invokeMethod(
        this,
        [this, path = *file] {
            activateWindow();
            view_->setFocus();
            platform::RunHandler([this, &path] { OpenFile(path); });
        },
        Qt::QueuedConnection);
}

void TForm1::mnSelectClick()
{
    // A drum roll ends with the next draw key, whatever that key then does.
    sound_.StopRoll();
    if (!draw_.Sequence().ShowNextField())
        return;
    const draw::TDrawSession& session = Session();
    // A batch's cards get one cue as they start, the fanfare once all are in.
    if (session.Batch() != nullptr)
        sound_.Play(sound::TCue::Draw);
    else
        sound_.Play(sound::CueForField(session.Shown() - 1, session.Whole()));
}

void TForm1::mnRollClick()
{
    sound_.StartRoll();
}

void TForm1::mnSoundClick()
{
    const bool on = !sound_.Enabled();
    sound_.SetEnabled(on);
    QSettings settings = Settings();
    settings.setValue(QLatin1String(SoundSetting), on);
}

void TForm1::ToggleBlank()
{
    Session().SetBlanked(!Session().Blanked());
}

void TForm1::VoidDraw()
{
    draw_.Session().Void();
}

bool TForm1::TypeDigitKey(int key, Qt::KeyboardModifiers modifiers)
{
    draw::TDrawSession& session = draw_.Session();
    // The keypad's digits count too; with Ctrl or Alt a key is a command's.
    if (!session.AwaitingDigits() || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        session.TypeDigit(static_cast<char>('0' + (key - Qt::Key_0)));
        return true;
    }
    if (key == Qt::Key_Backspace) {
        session.EraseDigit();
        return true;
    }
    return false;
}

// 0 alone is card 10. A second digit makes a number of two when there are
// that many cards: 1 then 2 is card 12 of 50, but card 2 of 10.
void TForm1::TypeCardDigit(int key)
{
    draw::TDrawSession& session = draw_.Session();
    const draw::TBatch* batch = session.Batch();
    if (batch == nullptr)
        return;
    const std::size_t cards = batch->Cards.size();
    const std::size_t digit = static_cast<std::size_t>(key - Qt::Key_0);
    std::size_t number = digit == 0 ? 10 : digit;
    if (const std::optional<std::size_t> chosen = session.ChosenCard(); chosen && *chosen < 9) {
        const std::size_t twoDigits = (*chosen + 1) * 10 + digit;
        if (twoDigits <= cards)
            number = twoDigits;
    }
    session.ChooseCard(number <= cards ? std::optional<std::size_t>(number - 1) : std::nullopt);
}

void TForm1::mnExitClick()
{
    close();
}

void TForm1::mnShowMenuClick()
{
    menuAttached_ = !menuAttached_;
    menuBar()->setVisible(menuAttached_);
    // Lay out now, so the stage follows before the command returns.
    if (layout() != nullptr)
        layout()->activate();
}

void TForm1::mnFullScreenClick()
{
    presentation_.Toggle();
    activateWindow();
    view_->setFocus();
}

void TForm1::mnSwapClick()
{
    presentation_.Swap();
    activateWindow();
    view_->setFocus();
}

void TForm1::mnStartClick()
{
    presentation_.TurnOn();
    activateWindow();
    view_->setFocus();
}

void TForm1::ChooseScreen(const std::optional<TScreenChoice>& choice)
{
    platform::RunHandler([this, &choice] { presentation_.ShowOn(choice); });
    SyncChecks();
    activateWindow();
    view_->setFocus();
}

// Never on the stage the audience sees: over the console where one is open
// beside it, else in a window of its own.
void TForm1::mnKeysClick()
{
    if (console::TConsoleWindow* console = Console(); console != nullptr && console->isVisible() && Presenting()) {
        console->ShowKeys();
        return;
    }
    if (keysWindow_ == nullptr) {
        keysWindow_ = new console::TKeysHelp();
        keysWindow_->setFont(font());
        // The keys go back to the stage once it closes.
        connect(keysWindow_, &QObject::destroyed, this, [this] {
            activateWindow();
            view_->setFocus();
        });
    }
    keysWindow_->adjustSize();
    if (const QScreen* screen = this->screen()) {
        QRect placed(QPoint(), keysWindow_->size());
        placed.moveCenter(screen->geometry().center());
        keysWindow_->move(placed.topLeft());
    }
    keysWindow_->show();
    keysWindow_->raise();
    keysWindow_->activateWindow();
}

// Opened with full screen; its keys and buttons run through this window's dispatch.
std::unique_ptr<console::TConsoleWindow> TForm1::MakeConsole()
{
    auto console = std::make_unique<console::TConsoleWindow>(draw_.Session(), draw_.Sequence(), *view_, loadClock_, dispatch_);
    console->OnChooseCard([this](std::size_t card) { draw_.Session().ChooseCard(card); });
    return console;
}

void TForm1::mnAboutClick()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tessaran"), AboutText(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
