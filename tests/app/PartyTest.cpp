// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The party's own picture and sound in the window: the picture found with
// each load, a broken one reported once; the sound switch kept across
// starts; the drum roll ended by the next draw key.

#include "MainForm.h"

#include "ErrorBoxes.h"
#include "FormHook.h"
#include "TempDir.h"
#include "presentation/AudienceView.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using support::TempDir;

constexpr QRgb Green = qRgb(40, 160, 90);

// Loads `file` as a presenter's drop onto the window does, once the drop is over.
void Drop(TForm1& form, const std::string& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const QPoint inside = form.View()->geometry().center();
    // Qt delivers a drop only to the widget the drag entered.
    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(inside), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &drop);
    const QString folder = QFileInfo(QString::fromStdString(file)).absolutePath();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDir::currentPath() == folder; }, support::WaitLimit));
}

class PartyTest : public testing::Test {
protected:
    PartyTest() { dir.Write("data.csv", "No.001,営業部,佐藤,特賞\nNo.002,総務部,鈴木,一等\n"); }

    void WritePicture(const std::string& name)
    {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        dir.Write(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    TempDir dir;
    support::ScopedCurrentDir inDir{dir.Path("")};
    support::ErrorBoxes boxes;
};

// A folder with a picture beside its data file shows it; the next load
// from a folder without one brings back the white stage, and a picture
// that cannot be read is named in one box and leaves the stage white.
TEST_F(PartyTest, PictureFoundWithEachLoad)
{
    WritePicture("backdrop.png");
    TempDir plain;
    plain.Write("data.csv", "a,b\n");
    TempDir broken;
    broken.Write("data.csv", "a,b\n");
    const std::string brokenPicture = broken.Write("backdrop.jpg", "JFIF, but only in name");

    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Sequence().HasBackdropPicture(); }, support::WaitLimit));
    EXPECT_EQ(form.Stage().Image().pixel(5, 5), Green);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    Drop(form, plain.Path("data.csv"));
    EXPECT_FALSE(form.Sequence().HasBackdropPicture());
    EXPECT_EQ(form.Stage().Image().pixel(5, 5), qRgb(255, 255, 255));

    Drop(form, broken.Path("data.csv"));
    EXPECT_FALSE(form.Sequence().HasBackdropPicture());
    ASSERT_EQ(boxes.Texts().size(), 1) << boxes.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("背景画像 %1 は画像として読めません").arg(QString::fromStdString(brokenPicture))))
        << boxes.Texts()[0].toStdString();
    EXPECT_TRUE(support::ShowNextField(form)); // the draw goes on
}

// Each file of the party found in the data file's folder, never in the
// folder the program works in: the picture as PNG before JPEG, a folder
// never taken for a picture, nor a file for the sounds folder.
TEST(PartyFilesBeside, FindsEachFileInTheDataFilesFolder)
{
    TempDir working;
    working.Write("backdrop.png", "x");
    working.Write("sounds/draw.wav", "x");
    support::ScopedCurrentDir inWorking(working.Path(""));
    struct Case {
        std::vector<const char*> files; // a name ending in '/' is a folder
        const char* backdrop;
        const char* sounds;
    };
    const Case cases[] = {
        {{}, nullptr, nullptr},
        {{"backdrop.png/", "sounds"}, nullptr, nullptr},
        {{"backdrop.jpeg"}, "backdrop.jpeg", nullptr},
        {{"backdrop.jpeg", "backdrop.jpg"}, "backdrop.jpg", nullptr},
        {{"backdrop.jpg", "backdrop.png", "sounds/"}, "backdrop.png", "sounds"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString data = QString::fromStdString(dir.Write("data.csv", "a\n"));
        for (const std::string file : c.files) {
            if (file.ends_with('/'))
                std::filesystem::create_directories(dir.Path(file));
            else
                dir.Write(file, "x");
        }
        SCOPED_TRACE(testing::PrintToString(c.files));
        const TPartyPaths found = PartyFilesBeside(data);
        EXPECT_EQ(found.Backdrop, c.backdrop ? QString::fromStdString(dir.Path(c.backdrop)) : QString());
        EXPECT_EQ(found.Sounds, c.sounds ? QString::fromStdString(dir.Path(c.sounds)) : QString());
    }
}

// Off at the first start; M switches it on and the next start remembers.
TEST_F(PartyTest, SoundSwitchKeptForTheNextStart)
{
    {
        TForm1 form;
        EXPECT_FALSE(form.SoundOn());
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_M, Qt::NoModifier));
        EXPECT_TRUE(form.SoundOn());
        EXPECT_TRUE(form.ViewMenu()->actions().last()->isChecked());
    }
    {
        TForm1 form;
        EXPECT_TRUE(form.SoundOn());
        EXPECT_TRUE(form.ViewMenu()->actions().last()->isChecked());
        EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_M, Qt::NoModifier));
        EXPECT_FALSE(form.SoundOn());
    }
    TForm1 form;
    EXPECT_FALSE(form.SoundOn());
}

// D rolls only with the sound on; the next draw key ends the roll and still
// does its own work, on a black stage too, and a void ends it as well.
TEST_F(PartyTest, DrumRollUntilTheNextDrawKey)
{
    TForm1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.Dispatch().KeyDown(Qt::Key_D, Qt::NoModifier));
    EXPECT_FALSE(form.Sound().Rolling());

    form.Dispatch().KeyDown(Qt::Key_M, Qt::NoModifier);
    form.Dispatch().KeyDown(Qt::Key_D, Qt::NoModifier);
    EXPECT_TRUE(form.Sound().Rolling());
    form.Dispatch().KeyDown(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_FALSE(form.Sound().Rolling());
    EXPECT_EQ(form.Step(), 1);

    form.Dispatch().KeyDown(Qt::Key_D, Qt::NoModifier);
    form.Dispatch().KeyDown(Qt::Key_B, Qt::NoModifier);
    EXPECT_TRUE(form.Sound().Rolling()); // blanking keeps the roll
    form.Dispatch().KeyDown(Qt::Key_Return, Qt::NoModifier);
    EXPECT_FALSE(form.Sound().Rolling());
    EXPECT_FALSE(form.Blanked());
    EXPECT_EQ(form.Step(), 1); // the draw key only brought the stage back

    form.Dispatch().KeyDown(Qt::Key_D, Qt::NoModifier);
    form.Dispatch().KeyDown(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(form.Sound().Rolling());
    form.Dispatch().KeyDown(Qt::Key_M, Qt::NoModifier); // leaves the next test's start silent
}

} // namespace
