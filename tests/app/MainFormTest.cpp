// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "LockHolder.h"
#include "TempDir.h"
#include "platform/ErrorHandler.h"
#include "platform/Timer.h"
#include "presentation/AudienceView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using support::TempDir;

// Runs each test in a fresh current directory and collects error boxes.
class MainFormTest : public testing::Test {
protected:
    TempDir dir;
    support::ScopedCurrentDir inDir{dir.Path("")};
    support::ErrorBoxes boxes;
};

// What the window shows in its client area, painted as on the screen.
QImage Shown(const TForm1& form)
{
    // One pixel format without alpha for each picture, so that comparing two of them with ==
    // compares what is seen and not how it is stored.
    return form.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool AllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    // A null image has no pixels and would pass the loops unseen, so a failed grab must not count
    // as black.
    return !image.isNull();
}

QStringList Captions(const QMenu* menu)
{
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

// What a form is before and after its first show. Everything up to show() is read without running
// the event loop, so the constructor alone has to set the window's place, the stage's size, the
// timer and the menus.
TEST_F(MainFormTest, StartsWithTheMenuAndAnEmptyBackdrop)
{
    TForm1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tessaran"));
    EXPECT_EQ(form.Step(), presentation::NoStep);
    EXPECT_EQ(form.Pool().Entries().Count(), 0);
    EXPECT_EQ(form.pos(), QPoint(192, 107));
    EXPECT_EQ(form.Timer().Interval(), 100);
    EXPECT_FALSE(form.Timer().Enabled());
    // The stage is already the client area's size before the window shows.
    EXPECT_EQ(form.Stage().Width(), 654);
    // The stage gets what the menu bar leaves of the client area's 565 pixels. The bar has not
    // been shown yet, so its size hint stands for its height.
    EXPECT_EQ(form.Stage().Height(), 565 - form.menuBar()->sizeHint().height());

    EXPECT_EQ(Captions(form.FileMenu()), (QStringList{QStringLiteral("開く(&O)...\tCtrl+O"), QStringLiteral("-"), QStringLiteral("抽選(&S)\tEnter"),
                                                     QStringLiteral("ドラムロール(&R)\tD"), QStringLiteral("-"), QStringLiteral("終了(&X)\tAlt+F4")}));
    EXPECT_EQ(Captions(form.ViewMenu()), (QStringList{QStringLiteral("メニューバー(&M)\tEsc"), QStringLiteral("全画面表示(&F)\tAlt+Enter"),
                                                     QStringLiteral("表示先(&O)"), QStringLiteral("次の画面へ(&N)\tS"),
                                                     QStringLiteral("-"), QStringLiteral("効果音(&S)\tM")}));
    EXPECT_EQ(Captions(form.HelpMenu()), (QStringList{QStringLiteral("キー一覧(&K)\tF1"), QStringLiteral("バージョン情報(&A)...")}));
    EXPECT_TRUE(form.ViewMenu()->actions().at(0)->isChecked());
    EXPECT_FALSE(form.ViewMenu()->actions().at(1)->isChecked());
    EXPECT_FALSE(form.ViewMenu()->actions().at(3)->isChecked()); // sound is off until switched on
    EXPECT_EQ(form.menuBar()->actions().at(0)->text(), QStringLiteral("ファイル(&F)"));
    EXPECT_EQ(form.menuBar()->actions().at(1)->text(), QStringLiteral("表示(&V)"));
    EXPECT_EQ(form.menuBar()->actions().at(2)->text(), QStringLiteral("ヘルプ(&H)"));

    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.View()->Shown().isNull(); }, support::WaitLimit))
        << "the backdrop was copied to the window";
    EXPECT_EQ(QSize(form.Stage().Width(), form.Stage().Height()), form.View()->DeviceSize());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// The constructor loads nothing; data.csv from the current folder is loaded inside the first
// show(), for the count is read right after it with no events run between.
TEST_F(MainFormTest, AutoLoadWhenFirstShown)
{
    struct Case {
        const char* name;
        std::function<void(const TempDir&)> prepare;
        long long entries;
        QStringList errors;
    };
    // A missing data.csv is no error when no file was named at start, and a folder of that name is
    // treated the same way: no entries and no box.
    const Case cases[] = {
        {"a data file", [](const TempDir& d) { d.Write("data.csv", "a\nb\nc\n"); }, 3, {}},
        {"no data file", [](const TempDir&) {}, 0, {}},
        {"a folder named data.csv", [](const TempDir& d) { std::filesystem::create_directory(d.Path("data.csv")); }, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        QDir::setCurrent(QString::fromStdString(here.Path("")));
        c.prepare(here);
        boxes.Clear();
        TForm1 form;
        EXPECT_EQ(form.Pool().Entries().Count(), 0);
        form.show();
        EXPECT_EQ(form.Pool().Entries().Count(), c.entries);
        EXPECT_EQ(boxes.Texts(), c.errors);
    }
}

// A file named at start takes the place of data.csv altogether; if it cannot be opened, there is a
// box and the pool stays empty, with no falling back.
TEST_F(MainFormTest, StartFileIsLoadedInsteadOfTheDataFile)
{
    dir.Write("data.csv", "d1\nd2\n");
    const std::string other = dir.Write("other.csv", "o1\no2\no3\n");
    std::filesystem::create_directory(dir.Path("sub"));
    dir.Write("sub/list.csv", "s1\n");
    struct Case {
        QString file;
        long long entries;
        QStringList errors;
    };
    // Unlike a folder named data.csv, a folder given as the start file is reported. The box names
    // the file as it was given and not by its full path.
    const Case cases[] = {
        {QString::fromStdString(other), 3, {}},
        {QStringLiteral("sub/list.csv"), 1, {}}, // relative to the folder at start
        {QStringLiteral("missing.csv"), 0, {QStringLiteral("ファイル missing.csv は開けません.")}},
        {QStringLiteral("sub"), 0, {QStringLiteral("ファイル sub は開けません.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        boxes.Clear();
        TForm1 form({.StartFile = c.file});
        form.show();
        EXPECT_EQ(form.Pool().Entries().Count(), c.entries); // "data.csv" is not looked at
        EXPECT_EQ(boxes.Texts(), c.errors);
        // The current folder stays where it was even for sub/list.csv, whereas a dropped file
        // takes the folder along. Path("") ends in a slash that currentPath() does not have, hence
        // the last character is cut off.
        EXPECT_EQ(QDir::currentPath(), QString::fromStdString(dir.Path("")).chopped(1));
    }
}

TEST_F(MainFormTest, WriteLockedDataFileIsReportedAndThePoolStaysEmpty)
{
    const std::string path = dir.Write("data.csv", "a\nb\n");
    // Locked for the whole of show(), so the load meets the lock. The test stops if the lock was
    // not had, for then nothing below would mean anything.
    support::LockHolder holder(path, support::LockHolder::Kind::Flock);
    ASSERT_TRUE(holder.Locked());

    TForm1 form;
    form.show();
    // Let go only after show() has returned. The load is not tried again afterwards: the pool is
    // still empty and there is no next field to show.
    holder.Release();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("ファイル data.csv は開けません.")});
    EXPECT_EQ(boxes.Titles().value(0), platform::ApplicationTitle(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(form.Pool().Entries().Count(), 0);
    EXPECT_FALSE(support::ShowNextField(form));
}

TEST_F(MainFormTest, MenuBarToggleResizesTheStageBeforeReturning)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Stage().Height() == form.View()->DeviceSize().height(); }, support::WaitLimit));
    const QSize outer = form.size();
    const int withMenu = form.Stage().Height();
    // The command does all its work before it returns. No events are run before the checks, so a
    // stage resized only by a later event would fail them.
    form.Dispatch().Run(TCommand::ShowMenu);
    EXPECT_FALSE(form.MenuAttached());
    EXPECT_FALSE(form.ViewMenu()->actions().at(0)->isChecked());
    EXPECT_EQ(form.size(), outer);
    EXPECT_GT(form.Stage().Height(), withMenu);
    EXPECT_EQ(form.Stage().Height(), form.View()->DeviceSize().height());
    form.Dispatch().Run(TCommand::ShowMenu);
    EXPECT_TRUE(form.MenuAttached());
    EXPECT_EQ(form.Stage().Height(), withMenu);
    EXPECT_EQ(form.size(), outer);
}

TEST_F(MainFormTest, FullScreenRoundTripRestoresTheGeometryAndKeepsThePool)
{
    dir.Write("data.csv", "a\nb\nc\nd\n");
    TForm1 form;
    form.show();
    form.move(150, 90);
    form.resize(700, 500);
    // Taken at once; the window system's answer, when it comes, is the same place.
    const QPoint pos = form.pos();
    const QSize size = form.size();
    ASSERT_TRUE(support::ShowNextField(form));

    form.Dispatch().Run(TCommand::FullScreen);
    EXPECT_TRUE(form.FullScreen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.frameGeometry() == form.screen()->geometry(); }, support::WaitLimit));
    EXPECT_EQ(form.Pool().Entries().Count(), 3); // not reloaded: no winner drawn twice
    EXPECT_EQ(form.View()->cursor().shape(), Qt::BlankCursor);

    form.Dispatch().Run(TCommand::FullScreen);
    EXPECT_FALSE(form.FullScreen());
    // Leaving full screen takes the cursor setting away altogether, so the view follows its
    // parent's cursor again and is not fixed to an arrow.
    EXPECT_FALSE(form.View()->testAttribute(Qt::WA_SetCursor));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.pos() == pos && form.size() == size; }, support::WaitLimit));
    EXPECT_EQ(form.Pool().Entries().Count(), 3);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// The third argument of KeyDown marks an automatic repeat. Each line has a single field, so every
// press that reveals takes a new entry: of 4 the first press leaves 3, the five repeats are taken
// but draw nothing, and Shift+Space leaves 2. Ctrl+Enter is not taken as a key at all.
TEST_F(MainFormTest, HeldDrawKeyDrawsOnce)
{
    dir.Write("data.csv", "a\nb\nc\nd\n");
    TForm1 form;
    form.show();
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier, true));
    EXPECT_EQ(form.Pool().Entries().Count(), 3);
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Space, Qt::ShiftModifier));
    EXPECT_EQ(form.Pool().Entries().Count(), 2);
    EXPECT_FALSE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::ControlModifier));
    EXPECT_EQ(form.Pool().Entries().Count(), 2);
}

// A held Alt+Enter must not make the projector flicker between the two modes.
TEST_F(MainFormTest, HeldFullScreenKeySwitchesOnce)
{
    TForm1 form;
    form.show();
    const QRect before = form.geometry();
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    EXPECT_TRUE(form.FullScreen());
    // An odd number of repeats: had each one switched, three would end in a window and the check
    // below would fail. With an even number they would cancel out.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier, true));
    EXPECT_TRUE(form.FullScreen());
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::AltModifier));
    EXPECT_FALSE(form.FullScreen());
    EXPECT_EQ(form.geometry(), before);
}

// The remote's "hide" button, with the menu bar shown or hidden, in a window
// or full screen: the whole client area goes black and comes back unchanged.
TEST_F(MainFormTest, BlankKeysBlackOutTheStageAndBringItBack)
{
    dir.Write("data.csv", "1,2,3,4\n");
    TForm1 form;
    form.show();
    support::ShowNextField(form);
    support::ShowNextField(form);
    for (const bool full : {false, true}) {
        for (const bool attached : {true, false}) {
            SCOPED_TRACE(std::string(full ? "full screen" : "window") + (attached ? " with menu" : " without menu"));
            // Both commands are toggles, so each is run only when the state differs from the one
            // wanted. That holds whatever the step before left behind, a menu bar hidden in the
            // last round included.
            if (form.FullScreen() != full)
                form.Dispatch().Run(TCommand::FullScreen);
            if (form.MenuAttached() != attached)
                form.Dispatch().Run(TCommand::ShowMenu);
            // The switch has come through once the window fills its screen, or no longer does.
            ASSERT_TRUE(QTest::qWaitFor([&] { return (form.frameGeometry() == form.screen()->geometry()) == full; },
                support::WaitLimit));
            const QImage before = Shown(form);
            for (const int key : {Qt::Key_B, Qt::Key_Period}) {
                EXPECT_TRUE(form.Dispatch().KeyDown(key, Qt::NoModifier));
                EXPECT_TRUE(form.Blanked());
                EXPECT_TRUE(AllBlack(Shown(form)));
                EXPECT_TRUE(form.Dispatch().KeyDown(key, Qt::NoModifier));
                EXPECT_FALSE(form.Blanked());
                EXPECT_EQ(Shown(form), before);
            }
        }
    }
    EXPECT_EQ(form.Step(), 2);
}

// A fade goes on while the stage is black: brought back, the stage is what it
// would have been without the blank. While black, a draw key only brings it back.
TEST_F(MainFormTest, BlankedStageComesBackAsItWouldHaveBeen)
{
    dir.Write("data.csv", "1,2,3,4\n");
    // Two forms with the same single entry, so chance cannot make them draw differently, and plain
    // shows what the stage of blanked would have been.
    TForm1 blanked;
    TForm1 plain;
    const auto tick = [](TForm1& form, int steps) {
        // Calls the timer's handler by hand, so that a fade advances by a count of steps the two
        // forms share and not by the clock.
        for (int i = 0; i < steps; ++i)
            TForm1TestHook::Sequence(form).TimerTimer();
    };
    for (TForm1* form : {&blanked, &plain}) {
        form->show();
        support::ShowNextField(*form);
        tick(*form, 3);
    }
    ASSERT_EQ(Shown(blanked), Shown(plain));

    blanked.Dispatch().Run(TCommand::Blank);
    // Three steps earlier and four here, made by both forms alike, so the two stand at the same
    // point inside the fade when the stage comes back.
    tick(blanked, 4);
    tick(plain, 4);
    blanked.Dispatch().Run(TCommand::Blank); // mid-fade
    EXPECT_EQ(Shown(blanked), Shown(plain));
    blanked.Dispatch().Run(TCommand::Blank);
    tick(blanked, presentation::FadeSteps);
    tick(plain, presentation::FadeSteps);
    blanked.Dispatch().Run(TCommand::Blank); // faded in meanwhile
    EXPECT_EQ(Shown(blanked), Shown(plain));

    blanked.Dispatch().Run(TCommand::Blank);
    for (const int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_PageDown}) {
        SCOPED_TRACE(KeyName(key).toStdString());
        // The key of the round before has brought the stage back, so it is blanked again; in the
        // first round it is black already.
        if (!blanked.Blanked())
            blanked.Dispatch().Run(TCommand::Blank);
        EXPECT_TRUE(blanked.Dispatch().KeyDown(key, Qt::NoModifier));
        EXPECT_FALSE(blanked.Blanked());
        // The press is used up by bringing the stage back: the step stays at 1 and the timer is
        // off, so no new fade has begun.
        EXPECT_EQ(blanked.Step(), 1); // no field shown
        EXPECT_FALSE(blanked.Timer().Enabled());
        EXPECT_EQ(Shown(blanked), Shown(plain));
    }
    // The next press reveals as usual.
    EXPECT_TRUE(blanked.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(blanked.Step(), 2);
}

// One Escape does two things here: it hides the menu bar and, as the four fields shown complete
// the entry, wipes the entry from the stage. No fade is left running.
TEST_F(MainFormTest, EscapeHidesTheMenuAndWipesAFinishedEntry)
{
    dir.Write("data.csv", "1,2,3,4\n");
    TForm1 form;
    form.show();
    for (int i = 0; i < 4; ++i)
        support::ShowNextField(form);
    ASSERT_EQ(form.Step(), 4);
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(form.MenuAttached());
    EXPECT_FALSE(form.Timer().Enabled());
    EXPECT_FALSE(form.Sequence().CurrentWord().Active);
}

TEST_F(MainFormTest, AboutText)
{
    EXPECT_EQ(AboutText(), QStringLiteral("Tessaran\n\tTessaran developers\n\n      2003/10/17"));
}

TEST_F(MainFormTest, OpenDialogSettings)
{
    TForm1 form;
    QFileDialog* dialog = form.OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("入力ファイルを選択してください。"));
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("CSV ファイル (*.csv)"), QStringLiteral("全てのファイル (*.*)")}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("CSV ファイル (*.csv)"));
    // AnyFile lets the dialog return a name that does not exist, so a wrong name is left for the
    // load to report. With no default suffix, a name typed without one is passed on as it is.
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
}

TEST_F(MainFormTest, DroppedFileLoadsAsOpenDoes)
{
    std::filesystem::create_directory(dir.Path("sub"));
    const QString first = QString::fromStdString(dir.Write("sub/first.csv", "a\nb\n"));
    const QString second = QString::fromStdString(dir.Write("second.csv", "1\n2\n3\n4\n5\n"));
    const QString missing = QString::fromStdString(dir.Path("sub/missing.csv"));
    const QString sub = QString::fromStdString(dir.Path("sub"));
    const QString here = QDir::currentPath();
    // The data is handed out bare; each case's unique_ptr in the loop below takes it over.
    auto urls = [](std::initializer_list<QUrl> list) {
        auto* data = new QMimeData;
        data->setUrls(QList<QUrl>(list));
        return data;
    };
    struct Case {
        const char* name;
        QMimeData* data;
        bool accepted;
        long long entries;
        QString folder; // the current folder afterwards
        QStringList errors;
    };
    auto* text = new QMimeData;
    text->setText(first);
    // Whether a drop is accepted is settled by the first address: it has to be a local path and
    // not a folder. So a local file after a web address does not help, and a missing file is
    // accepted and then reported by the load.
    const Case cases[] = {
        {"a local file", urls({QUrl::fromLocalFile(first)}), true, 2, sub, {}},
        {"several files: the first", urls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}), true, 2, sub, {}},
        {"a web address", urls({QUrl(QStringLiteral("https://example.org/list.csv"))}), false, 0, here, {}},
        {"a web address first", urls({QUrl(QStringLiteral("https://example.org/list.csv")), QUrl::fromLocalFile(first)}), false, 0, here, {}},
        {"a folder", urls({QUrl::fromLocalFile(sub)}), false, 0, here, {}},
        {"text only", text, false, 0, here, {}},
        {"a missing file", urls({QUrl::fromLocalFile(missing)}), true, 0, sub, {QStringLiteral("ファイル %1 は開けません.").arg(missing)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The events only point to the data, so it is declared before them and outlives them.
        const std::unique_ptr<QMimeData> data(c.data);
        // An accepted drop moves the current folder, so each case starts again from the same one;
        // the wait below relies on the folder not being sub yet.
        QDir::setCurrent(here);
        boxes.Clear();
        TForm1 form;
        form.show();
        const QPoint inside = form.View()->geometry().center();
        QDragEnterEvent enter(inside, Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        QDragMoveEvent move(inside, Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &move);
        EXPECT_EQ(move.isAccepted(), c.accepted);
        QDropEvent drop(QPointF(inside), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        // An accepted drop is loaded once it is over, the file's folder made current
        // first; a refused one leaves nothing to come.
        if (c.accepted) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return QDir::currentPath() == c.folder; }, support::WaitLimit));
        }
        EXPECT_EQ(form.Pool().Entries().Count(), c.entries);
        EXPECT_EQ(QDir::currentPath(), c.folder);
        EXPECT_EQ(boxes.Texts(), c.errors);
        if (c.accepted) {
            EXPECT_EQ(form.OpenDialog()->directory().absolutePath(), c.folder); // the dialog follows
        }
    }
    QDir::setCurrent(here);
}

// A prize draw in the window: a broken prize list at start is a box naming the
// file and line and leaves nothing to draw; Delete voids the winner shown,
// under a black stage too, which stays black and comes back as the backdrop.
TEST_F(MainFormTest, DeleteVoidsTheWinnerAndABrokenPrizeListStopsTheDraw)
{
    dir.Write("data.csv", "1,2,3\n4,5,6\n7,8,9\n");
    // The second line's count is x, no number, so the whole list is refused: one box, and the
    // press that follows is taken without a winner.
    dir.Write("prizes.csv", "2,賞品\nx,賞品\n");
    {
        TForm1 form;
        form.show();
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("prizes.csv の 2 行目"))) << boxes.Texts()[0].toStdString();
        boxes.Clear();
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
        EXPECT_EQ(form.Session().Winners().size(), 0u);
    }

    dir.Write("prizes.csv", "2,賞品\n");
    TForm1 form;
    form.show();
    const QImage backdrop = Shown(form);
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Delete, Qt::NoModifier)) << "nothing drawn: the key is taken, nothing happens";
    support::ShowNextField(form);
    support::ShowNextField(form);
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_B, Qt::NoModifier));
    // Delete works while the stage is black and leaves it so, where a draw key would only have
    // brought the stage back.
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(form.Session().Winners().back().Voided);
    EXPECT_TRUE(form.Blanked());
    EXPECT_TRUE(AllBlack(Shown(form)));
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_B, Qt::NoModifier));
    EXPECT_EQ(Shown(form), backdrop);
    support::ShowNextField(form);
    // One prize was given and taken back by the void, then the next draw gave one: 1 and not 2.
    EXPECT_EQ(form.Session().Prizes()->Given(), 1u) << "the voided prize went to the next draw";
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// With a batch on the stage, digits choose a card by its number and Delete
// voids that one; Delete alone voids nobody. Without a batch the digits do
// nothing.
TEST_F(MainFormTest, DigitsChooseTheCardDeleteVoids)
{
    std::string people;
    for (int i = 1; i <= 60; ++i)
        people += "No." + std::to_string(i) + ",d,n" + std::to_string(i) + "\n";
    dir.Write("data.csv", people);
    struct Case {
        const char* prizes;
        std::string keys;
        int voided; // 1-based card voided, 0 for none
    };
    // A digit is added to the number typed so far as long as the result is a card. With 50 cards
    // "12" gives 12, and "123" has its third digit start afresh and gives 3. With ten cards 12 is
    // too high, so the 2 stands alone. A single 0 means card 10, and 1 then 0 gives 10 as well.
    const std::vector<Case> cases = {
        {"50/50,賞\n", "3", 3},
        {"50/50,賞\n", "12", 12},
        {"50/50,賞\n", "0", 10},
        {"50/50,賞\n", "10", 10},
        {"50/50,賞\n", "123", 3}, // a third digit starts a number again
        {"50/50,賞\n", "9", 9},
        {"10/10,賞\n", "12", 2}, // no card 12 of ten: the second digit alone
        {"5/5,賞\n", "7", 0},    // no card 7 of five: none chosen
        {"50/50,賞\n", "", 0},   // Delete alone voids nobody
        {"3,賞\n", "1", 0},      // no batch: the digit does nothing, Delete voids the entry shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prizes) + " keys " + c.keys);
        dir.Write("prizes.csv", c.prizes);
        TForm1 form;
        form.show();
        // One press draws the whole batch, for instance all 50 cards of "50/50"; the row with a
        // plain 3 draws a single entry and makes no batch.
        ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
        // Qt numbers the digit keys in a row from Key_0, so the character '7' becomes Key_0 + 7.
        // Each is taken, even where it chooses nothing.
        for (const char key : c.keys)
            EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_0 + (key - '0'), Qt::NoModifier));
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Delete, Qt::NoModifier));
        const draw::TBatch* batch = form.Session().Batch();
        std::vector<int> voided;
        if (batch != nullptr) {
            // Cards are kept from index 0 and numbered from 1, so index 2 is card 3. The whole
            // list is compared, which also shows that no other card was voided.
            for (std::size_t card = 0; card < batch->Cards.size(); ++card)
                if (batch->Cards[card].Voided)
                    voided.push_back(static_cast<int>(card) + 1);
            EXPECT_EQ(voided, c.voided ? std::vector<int>{c.voided} : std::vector<int>{});
        } else {
            EXPECT_TRUE(form.Session().Winners().back().Voided) << "the entry shown, as ever";
        }
        EXPECT_FALSE(form.Session().ChosenCard()) << "the choice goes with the void";
    }
}
