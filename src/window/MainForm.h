// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CommandDispatch.h"
#include "PartyFiles.h"
#include "PresentationMode.h"
#include "console/ConsoleWindow.h"
#include "console/KeysHelp.h"
#include "platform/Bitmap.h"
#include "presentation/StagedDraw.h"
#include "record/Record.h"
#include "sound/SoundEffects.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QFileDialog;
class QMenu;
class QMimeData;

namespace presentation {
class TAudienceView;
}

// The About box's text: title, credit, an empty line and the date.
QString AboutText();

// The file a drag brings, if it is one we can open: the first of its URLs,
// when that is a local file and not a folder.
std::optional<QString> DroppedFile(const QMimeData* data);

// How the window starts: what it loads when first shown, and how it records.
struct TFormOptions {
    // A data file named at start, loaded in place of "data.csv".
    std::optional<QString> StartFile {};
    // A record to take the draw up again from (empty: the newest). One that
    // cannot be resumed is reported, and the window loads as without it.
    std::optional<std::string> ResumeRecord {};
    record::TRecordOptions Record {};
    // What presentation mode times its switches by; the system's clock when null.
    platform::TClock* Clock = nullptr;
};

// The main window: the stage, its menu, keys and commands. The draw itself is
// the session's; the window loads into it and shows it. Its commands run
// through Dispatch(), as the menu and the keys run them: the window is what
// the command table's rows act on.
class TForm1 : public QMainWindow, private TCommandTarget {
    Q_OBJECT

public:
    explicit TForm1(TFormOptions options = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    draw::TDrawSession& Session() { return draw_.Session(); }
    const draw::TDrawSession& Session() const { return draw_.Session(); }
    const pool::TEntryPool& Pool() const { return draw_.Session().Pool(); }
    const platform::TBitmap& Stage() const { return draw_.Stage(); }
    const platform::TTimer& Timer() const { return draw_.Timer(); }
    const presentation::TRevealSequence& Sequence() const { return draw_.Sequence(); }
    int Step() const { return draw_.Sequence().Step(); }
    // Runs the commands of the table on this window, for keys pressed here or
    // in any other window that passes them on.
    const TCommandDispatch& Dispatch() const { return dispatch_; }

    // Sound on or off, kept for the next start.
    bool SoundOn() const override { return sound_.Enabled(); }
    const sound::TSoundEffects& Sound() const { return sound_; }
    // Whether the stage is black just now.
    bool Blanked() const override { return Session().Blanked(); }
    bool MenuAttached() const override { return menuAttached_; }
    bool FullScreen() const { return presentation_.FullScreen(); }
    // Full screen as the presenter asked for it, whether or not the window
    // system has finished the switch.
    bool Presenting() const override { return presentation_.Presenting(); }
    // Full screen, the console beside it, the display kept awake.
    const TPresentationMode& Presentation() const { return presentation_; }
    presentation::TAudienceView* View() const { return view_; }
    QFileDialog* OpenDialog();
    QMenu* FileMenu() const { return mnFile_; }
    QMenu* ViewMenu() const { return mnView_; }
    QMenu* HelpMenu() const { return mnHelp_; }
    // View > Show On: the screens the stage can go to.
    QMenu* ScreenMenu() const { return mnShowOn_; }
    // The keys at a glance in a window of their own; null when none is open.
    console::TKeysHelp* KeysWindow() const { return keysWindow_; }
    // The presenter's console beside a full-screen stage; null when none is open.
    console::TConsoleWindow* Console() const { return presentation_.Console(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend struct TForm1TestHook; // tests drive the fade timer by hand

    // What the commands of the table do here.
    void mnOpenClick() override;
    void mnSelectClick() override;
    void mnRollClick() override;
    void mnExitClick() override;
    void mnShowMenuClick() override;
    void mnFullScreenClick() override;
    void mnSwapClick() override;
    void mnStartClick() override;
    void mnKeysClick() override;
    // The stage to the screen chosen in View > Show On, kept for the next start.
    void ChooseScreen(const std::optional<TScreenChoice>& choice);
    void mnSoundClick() override;
    void mnAboutClick() override;
    void ToggleBlank() override;
    // Works underneath a black stage too, which stays black.
    void VoidDraw() override;
    bool TypeDigitKey(int key, Qt::KeyboardModifiers modifiers) override;
    void TypeCardDigit(int key) override;
    void FormShow();
    // Loads a data file chosen by the presenter, by the open dialog or a drop.
    void OpenFile(const QString& fileName);
    void LoadEntries(const std::string& fileName) { draw_.Session().Load(fileName); }

    void CreateMenus();
    // Sets every check mark to its command's state as the window has it now.
    void SyncChecks();
    void CreateOpenDialog();
    void PlaceWindow();
    QSize InitialClientSize() const;
    std::unique_ptr<console::TConsoleWindow> MakeConsole();

    // What the window is made of, in the order it is built; each part needs
    // only those above it:
    //   draw_                  the session, its stage, timer and sequence
    //   dispatch_              runs commands on this window
    //   view_                  shows the stage and hands its size to the sequence
    //   menus                  made in the constructor's body once view_ exists
    //   loadClock_             observes the session from the start
    //   sound_, partyFiles_    the party's sounds and backdrop, found with each load
    //   presentation_          full screen; its console reads all of the above
    presentation::TStagedDraw draw_;
    TCommandDispatch dispatch_;
    presentation::TAudienceView* view_;
    QMenu* mnFile_ = nullptr;
    QMenu* mnView_ = nullptr;
    QMenu* mnHelp_ = nullptr;
    QMenu* mnShowOn_ = nullptr;
    QPointer<console::TKeysHelp> keysWindow_;
    // The menu items of the checkable commands; their marks follow the
    // commands' state, never Qt's own toggling of a checked item.
    std::map<TCommand, QAction*> checkItems_;
    QFileDialog* dlgOpen_ = nullptr;
    bool shown_ = false;
    bool frameFitted_ = false;
    bool menuAttached_ = true;
    const std::optional<QString> startFile_;
    const std::optional<std::string> resumeRecord_;
    console::TLoadClock loadClock_{draw_.Session()};
    sound::TSoundEffects sound_;
    TPartyFiles partyFiles_{draw_.Session(), draw_.Sequence(), sound_};
    draw::TObservation drawEvents_;
    TPresentationMode presentation_;
};
