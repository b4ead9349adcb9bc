#pragma once

#include "KeyMap.h"
#include "platform/Bitmap.h"
#include "platform/ScreenSaver.h"
#include "platform/WindowManager.h"
#include "pool/EntryPool.h"
#include "presentation/RevealSequence.h"
#include "record/Record.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <optional>
#include <string>

class PointerHider;
class QAction;
class QFileDialog;
class QMenu;
class QMimeData;
class QScreen;

namespace platform {
class TTimer;
}
namespace presentation {
class StageView;
}

// The About box's text: title, credit, an empty line and the date.
QString AboutText();

// The file a drag brings, if it is one we can open: the first of its URLs,
// when that is a local file and not a folder.
std::optional<QString> DroppedFile(const QMimeData* data);

// The one window: the stage, its menu, keys and commands.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    const pool::TEntryPool& Pool() const { return pool_; }
    const platform::TBitmap& Stage() const { return stage_; }
    const platform::TTimer& Timer() const { return *timer_; }
    const presentation::TRevealSequence& Sequence() const { return sequence_; }
    // Every entry shown since the last load, kept on disk.
    record::TRecordWriter Record;
    // A record to take the draw up again from when the window is first shown
    // (empty: the newest); none loads "data.csv" as usual.
    std::optional<std::string> ResumeAtShow;

    // Each load starts a new record of the draws from it.
    void LoadEntries(const std::string& fileName);
    // Loads the data file a record names, leaves out the entries it lists and
    // records the further draws in it. Throws record::RecordError.
    void ResumeDraw(const std::string& recordPath);
    bool ShowNextField() { return sequence_.ShowNextField(); }
    int Step() const { return sequence_.Step(); }

    // A data file named at start, loaded when first shown in place of "data.csv".
    void SetStartFile(const QString& fileName) { startFile_ = fileName; }

    void mnOpenClick();
    // Loads a data file chosen by the presenter, as the open dialog does.
    void OpenFile(const QString& fileName);
    void mnSelectClick();
    void mnExitClick();
    void mnShowMenuClick();
    void mnFullScreenClick();
    void mnAboutClick();
    void FormShow();
    void FormResize();

    // Runs the command a key press asks for; false when the key means nothing here.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);

    bool MenuAttached() const;
    bool FullScreen() const;
    presentation::StageView* View() const { return view_; }
    QFileDialog* OpenDialog();
    QMenu* FileMenu() const { return mnFile_; }
    QMenu* ViewMenu() const { return mnView_; }
    QMenu* HelpMenu() const { return mnHelp_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend struct TForm1TestHook; // tests drive the fade timer by hand

    void CreateMenus();
    void RecordDrawn();
    void CreateOpenDialog();
    void PlaceWindow();
    void Run(void (TForm1::*handler)());
    QSize ClientSize() const;
    void WatchScreen(QScreen* screen);
    void FollowScreensLater();
    void FollowScreens();
    void FillScreen(const QRect& area);

    // What the window is made of, in the order it is built; each part needs
    // only those above it:
    //   pool_, stage_, timer_  stand alone (the timer is a Qt child)
    //   sequence_              works on pool_, stage_ and timer_
    //   view_                  shows the stage; on resize calls into sequence_
    //   menus, pointerHider_   made in the constructor's body once view_ exists
    //   screenSaver_           stands alone; held only while full screen is on
    // Record (public) needs none of them; sequence_ reports draws to it.
    pool::TEntryPool pool_;
    platform::TBitmap stage_;
    platform::TTimer* timer_;
    presentation::TRevealSequence sequence_;
    presentation::StageView* view_;
    QMenu* mnFile_ = nullptr;
    QMenu* mnView_ = nullptr;
    QMenu* mnHelp_ = nullptr;
    QAction* mnShowMenu_ = nullptr;
    QAction* mnFullScreen_ = nullptr;
    QFileDialog* dlgOpen_ = nullptr;
    PointerHider* pointerHider_ = nullptr;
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
};
