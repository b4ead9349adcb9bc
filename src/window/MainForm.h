// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeyMap.h"
#include "console/ConsoleWindow.h"
#include "platform/Bitmap.h"
#include "platform/ScreenSaver.h"
#include "platform/WindowManager.h"
#include "presentation/StagedDraw.h"
#include "sound/SoundPlayer.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QString>
#include <memory>
#include <optional>
#include <string>

class TPointerHider;
class QAction;
class QFileDialog;
class QMenu;
class QMimeData;
class QScreen;

namespace presentation {
class TAudienceView;
}

// The About box's text: title, credit, an empty line and the date.
QString AboutText();

// The file a drag brings, if it is one we can open: the first of its URLs,
// when that is a local file and not a folder.
std::optional<QString> DroppedFile(const QMimeData* data);

// The main window: the stage, its menu, keys and commands. The draw itself is
// the session's; the window loads into it and shows it.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    draw::TDrawSession& Session() { return draw_.Session(); }
    const draw::TDrawSession& Session() const { return draw_.Session(); }
    const pool::TEntryPool& Pool() const { return draw_.Session().Pool(); }
    const platform::TBitmap& Stage() const { return draw_.Stage(); }
    const platform::TTimer& Timer() const { return draw_.Timer(); }
    const presentation::TRevealSequence& Sequence() const { return draw_.Sequence(); }
    // Runs the commands of the table on this window, for keys pressed here or
    // in any other window that passes them on.
    const TCommandDispatch& Dispatch() { return dispatch_; }
    // A record to take the draw up again from when the window is first shown
    // (empty: the newest); none loads "data.csv" as usual.
    std::optional<std::string> ResumeAtShow;

    void LoadEntries(const std::string& fileName) { draw_.Session().Load(fileName); }
    void ResumeDraw(const std::string& recordPath) { draw_.Session().Resume(recordPath); }
    bool ShowNextField() { return draw_.Sequence().ShowNextField(); }
    int Step() const { return draw_.Sequence().Step(); }

    // A data file named at start, loaded when first shown in place of "data.csv".
    void SetStartFile(const QString& fileName) { startFile_ = fileName; }

    // Loads a data file chosen by the presenter, as the open dialog does.
    void OpenFile(const QString& fileName);
    void mnSelectClick();
    // A drum roll until the next draw key; nothing while the sound is off.
    void mnRollClick();
    void mnShowMenuClick();
    void mnFullScreenClick();
    // Sound on or off, kept for the next start.
    void mnSoundClick();
    bool SoundOn() const { return sound_.Enabled(); }
    const sound::TSoundPlayer& Sound() const { return sound_; }
    // Turns the stage black, or back to what it shows underneath.
    void ToggleBlank();
    bool Blanked() const;
    // Takes back the draw shown: its entry stays out, its prize goes to the next draw.
    void VoidDraw();
    void FormShow();
    void FormResize();

    // Runs the command a key press asks for; false when the key means nothing here.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);

    bool MenuAttached() const;
    bool FullScreen() const;
    presentation::TAudienceView* View() const { return view_; }
    QFileDialog* OpenDialog();
    QMenu* FileMenu() const { return mnFile_; }
    QMenu* ViewMenu() const { return mnView_; }
    QMenu* HelpMenu() const { return mnHelp_; }
    // The presenter's console beside a full-screen stage; null when none is open.
    console::TConsoleWindow* Console() const { return console_.get(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend struct TForm1TestHook; // tests drive the fade timer by hand
    friend struct TCommandTable;  // the table names the handlers

    void mnOpenClick();
    void mnExitClick();
    void mnAboutClick();
    void CreateMenus();
    void CreateOpenDialog();
    void PlaceWindow();
    void LoadBesideDataFile();
    QSize ClientSize() const;
    void WatchScreen(QScreen* screen);
    void FollowScreensLater();
    void FollowScreens();
    void FillScreen(const QRect& area);
    void ScreenChanged(QScreen* screen);
    void OpenConsole(QScreen* stage);
    void CloseConsole();
    void FollowScreensWithConsole();

    // What the window is made of, in the order it is built; each part needs
    // only those above it:
    //   draw_                  the session, its stage, timer and sequence
    //   dispatch_              runs commands on this window
    //   view_                  shows the stage; on resize calls into the sequence
    //   menus, pointerHider_   made in the constructor's body once view_ exists
    //   screenSaver_           stands alone; held only while full screen is on
    //   loadClock_             observes the session from the start
    //   sound_, besideData_    the party's sounds and backdrop, found with each load
    //   console_               opened and closed with full screen; reads all of the above
    presentation::TStagedDraw draw_;
    TCommandDispatch dispatch_;
    presentation::TAudienceView* view_;
    QMenu* mnFile_ = nullptr;
    QMenu* mnView_ = nullptr;
    QMenu* mnHelp_ = nullptr;
    QAction* mnShowMenu_ = nullptr;
    QAction* mnFullScreen_ = nullptr;
    QAction* mnSound_ = nullptr;
    QFileDialog* dlgOpen_ = nullptr;
    TPointerHider* pointerHider_ = nullptr;
    bool constructed_ = false;
    bool shown_ = false;
    bool frameFitted_ = false;
    // The check marks follow these; Qt's own toggling of a checked action is overridden.
    bool menuAttached_ = true;
    bool fullScreen_ = false;
    // How full screen was switched on, so it is switched off the same way.
    platform::TFullScreenWay fullScreenWay_ = platform::TFullScreenWay::WindowState;
    QRect saved_; // the window's client rectangle while full screen is on
    // Held while full screen is on; given back on the way out, too.
    platform::TScreenSaverInhibitor screenSaver_;
    std::optional<QString> startFile_;
    console::TLoadClock loadClock_{draw_.Session()};
    sound::TSoundPlayer sound_;
    draw::TObservation besideData_;
    // The screen the window is on, and the one it was on before that: where
    // the presenter was working before taking the window to the projector.
    QPointer<QScreen> lastScreen_;
    QPointer<QScreen> formerScreen_;
    std::unique_ptr<console::TConsoleWindow> console_;
};
