// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Another window beside the stage that passes its keys on, as a presenter's
// console would.
class KeyForwarder : public QWidget {
public:
    explicit KeyForwarder(TForm1& form) : form_(form) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (form_.Dispatch().KeyDown(event->key(), event->modifiers(), event->isAutoRepeat()))
            event->accept();
        else
            QWidget::keyPressEvent(event);
    }

private:
    TForm1& form_;
};

// Sends a key press to a widget; true when the widget took it.
bool Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    event.ignore();
    QCoreApplication::sendEvent(&widget, &event);
    return event.isAccepted();
}

class SecondWindowTest : public testing::Test {
protected:
    SecondWindowTest()
    {
        form.Session().Load(dir.Write("data.csv", "1,a,b\n2,c,d\n3,e,f\n4,g,h\n"));
        form.show();
    }

    support::ErrorBoxes boxes;
    support::TempDir dir;
    TForm1 form{{.Record = {.Enabled = false}}};
    KeyForwarder other{form};
};

} // namespace

// Keys pressed in the other window go by the stage's table and rules: the
// main window's menu state, no auto-repeat of a draw, unknown keys passed on.
TEST_F(SecondWindowTest, KeysGoThroughTheSameDispatch)
{
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool taken;
        int step; // after the press
        bool menuAttached;
    };
    const Case cases[] = {
        {"Enter draws", Qt::Key_Return, Qt::NoModifier, false, true, 1, true},
        {"held Enter repeats nothing", Qt::Key_Return, Qt::NoModifier, true, true, 1, true},
        {"Space reveals", Qt::Key_Space, Qt::NoModifier, false, true, 2, true},
        {"Ctrl+Enter means nothing", Qt::Key_Return, Qt::ControlModifier, false, false, 2, true},
        {"a letter is passed on", Qt::Key_Q, Qt::NoModifier, false, false, 2, true},
        {"Esc detaches the stage's menu bar", Qt::Key_Escape, Qt::NoModifier, false, true, 2, false},
        {"Page Down reveals without the menu", Qt::Key_PageDown, Qt::NoModifier, false, true, 3, false},
        {"Page Up is taken and changes nothing", Qt::Key_PageUp, Qt::NoModifier, false, true, 3, false},
        {"Esc attaches it again", Qt::Key_Escape, Qt::ShiftModifier, false, true, 3, true},
        {"Enter after the last field draws", Qt::Key_Return, Qt::ShiftModifier, false, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Press(other, c.key, c.modifiers, c.autoRepeat), c.taken);
        EXPECT_EQ(form.Step(), c.step);
        EXPECT_EQ(form.MenuAttached(), c.menuAttached);
    }
    EXPECT_EQ(form.Pool().Entries().Count(), 2);
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

// Following the draw from another window takes one connection per signal and
// costs the stage nothing: it hears every step and sees every stage update.
TEST_F(SecondWindowTest, AnotherWindowFollowsEveryStep)
{
    std::vector<int> steps;
    QRect seen;
    auto* follower = new QObject;
    QObject::connect(&form.Sequence(), &presentation::TRevealSequence::Stepped, follower,
        [&] { steps.push_back(form.Step()); });
    QObject::connect(&form.Sequence(), &presentation::TRevealSequence::Presented, follower,
        [&](const QImage& stage, const QRect& rect) {
            EXPECT_EQ(stage.size(), form.Stage().Image().size());
            seen |= rect;
        });

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 1}));
    seen = QRect();
    TForm1TestHook::Sequence(form).TimerTimer();
    EXPECT_EQ(seen, form.Stage().Image().rect()) << "the new draw's first fade step shows the whole cleared stage";

    form.Session().Load(dir.Path("data.csv"));
    EXPECT_EQ(steps.back(), presentation::NoStep) << "a load is heard too";

    // A follower that closes stops hearing; the stage goes on.
    steps.clear();
    delete follower;
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(steps.empty());
}
