// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyRepeat.h"
#include "MainForm.h"

#include "TempDir.h"
#include "presentation/AudienceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

using support::TempDir;

class KeyRepeatTest : public testing::Test {
protected:
    KeyRepeatTest()
        : previous_(QDir::currentPath())
    {
        WatchKeyRepeats(); // as the program does at start
        QDir::setCurrent(QString::fromStdString(dir.Path("")));
        dir.Write("data.csv", "1,2,3,4\n5,6,7,8\n");
    }
    ~KeyRepeatTest() override { QDir::setCurrent(previous_); }

    TempDir dir;

private:
    QString previous_;
};

// A key event as the X server sends it: its key code and its server time.
void Send(QWidget* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 keyCode, quint64 time,
    bool flagged = false)
{
    QKeyEvent event(type, key, modifiers, keyCode, 0, 0, QString(), flagged);
    event.setTimestamp(time);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

// On a busy machine a held key's repeats come as a release and then, too
// late for the toolkit to pair them, a plain press with the same server time.
// Held down, each key acts once; pressed again 30 ms after letting go, once more.
TEST_F(KeyRepeatTest, HeldKeyActsOnceEvenWhenItsRepeatsComeUnflagged)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keyCode;
        std::function<int(const TForm1&)> state; // changes each time the key acts
    };
    const Case cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, 36, [](const TForm1& form) { return form.Step(); }},
        {"Space", Qt::Key_Space, Qt::NoModifier, 65, [](const TForm1& form) { return form.Step(); }},
        {"Page Down", Qt::Key_PageDown, Qt::NoModifier, 117, [](const TForm1& form) { return form.Step(); }},
        {"Alt+Enter", Qt::Key_Return, Qt::AltModifier, 36, [](const TForm1& form) { return int(form.FullScreen()); }},
        {"B", Qt::Key_B, Qt::NoModifier, 56, [](const TForm1& form) { return int(form.Blanked()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 form;
        form.show();
        int acted = 0;
        int last = c.state(form);
        const auto send = [&](QEvent::Type type, quint64 time, bool flagged = false) {
            Send(form.View(), type, c.key, c.modifiers, c.keyCode, time, flagged);
            if (c.state(form) != last)
                ++acted;
            last = c.state(form);
        };
        quint64 time = 50000;
        send(QEvent::KeyPress, time);
        time += 660;
        // Repeats every 40 ms; now and then the toolkit does pair them.
        for (int i = 0; i < 6; ++i, time += 40) {
            send(QEvent::KeyRelease, time, i == 2);
            send(QEvent::KeyPress, time, i == 2);
        }
        send(QEvent::KeyRelease, time);
        EXPECT_EQ(acted, 1);

        send(QEvent::KeyPress, time + 30);
        send(QEvent::KeyRelease, time + 45);
        EXPECT_EQ(acted, 2);
    }
}

// Only the same key at the same server time pairs with a release.
TEST_F(KeyRepeatTest, OnlyTheSameKeyAtTheSameTimeIsARepeat)
{
    TForm1 form;
    form.show();
    QWidget* stage = form.View();
    Send(stage, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36, 1000);
    Send(stage, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36, 1100);
    Send(stage, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 1100); // another key at once
    EXPECT_EQ(form.Step(), 2);
    Send(stage, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, 65, 1200);
    Send(stage, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, 65, 1201); // a millisecond on
    EXPECT_EQ(form.Step(), 3);
}
