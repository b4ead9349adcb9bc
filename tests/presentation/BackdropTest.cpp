// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SequenceFixture.h"

#include "presentation/Backdrop.h"

#include <QBuffer>
#include <QPainter>
#include <cstdlib>

using presentation::CoverSource;
using presentation::TBackdrop;

namespace {

constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Green = qRgb(40, 160, 90);

// A picture of columns: red left of `split`, blue from there on.
QImage Columns(int width, int height, int split)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    QPainter(&picture).fillRect(0, 0, split, height, qRgb(255, 0, 0));
    return picture;
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The bytes of a PNG whose header says width × height, without its pixels:
// what a picture too large to decode looks like before decoding.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::string ihdr = "IHDR";
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr += static_cast<char>((v >> shift) & 0xFF);
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : ihdr) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\x00\x00\x00\x0d", 4) + ihdr;
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((crc >> shift) & 0xFF);
    return png;
}

int LargestDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

TEST(CoverSource, CropsTheLongerSideAndCentres)
{
    struct TCase {
        QSize picture, stage;
        QRect source;
    };
    const TCase cases[] = {
        {{400, 200}, {100, 100}, {100, 0, 200, 200}},   // wider: the sides go
        {{200, 400}, {100, 100}, {0, 100, 200, 200}},   // taller: top and bottom go
        {{1920, 1080}, {3840, 2160}, {0, 0, 1920, 1080}}, // same shape: all of it
        {{1000, 1000}, {1600, 900}, {0, 218, 1000, 563}}, // 16:9 out of a square
        {{1, 1}, {1600, 900}, {0, 0, 1, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.stage.width()) + "x" + testing::PrintToString(c.stage.height()));
        EXPECT_EQ(CoverSource(c.picture, c.stage), c.source);
    }
}

// The picture fills the stage, cropped not stretched, and a stage the size
// of the picture gets the picture pixel for pixel: a 2× display's stage is
// scaled from the original, not from a smaller copy.
TEST(TBackdrop, CoversAtEverySizeFromTheOriginal)
{
    TBackdrop backdrop;
    EXPECT_TRUE(backdrop.Covering(QSize(100, 100)).isNull());
    backdrop.SetPicture(Columns(400, 200, 200));
    const QImage& square = backdrop.Covering(QSize(100, 100));
    ASSERT_EQ(square.size(), QSize(100, 100));
    EXPECT_EQ(square.pixel(10, 50), qRgb(255, 0, 0));
    EXPECT_EQ(square.pixel(90, 50), qRgb(0, 0, 255));

    // One-pixel stripes survive only an exact copy.
    QImage stripes(800, 600, QImage::Format_RGB32);
    for (int x = 0; x < 800; ++x)
        for (int y = 0; y < 600; ++y)
            stripes.setPixel(x, y, x % 2 ? White : qRgb(0, 0, 0));
    backdrop.SetPicture(stripes);
    EXPECT_EQ(backdrop.Covering(QSize(400, 300)).size(), QSize(400, 300));
    EXPECT_EQ(backdrop.Covering(QSize(800, 600)), stripes);
}

TEST(ReadBackdropPicture, ReadsPicturesWhateverTheirName)
{
    support::TempDir dir;
    QImage clear(20, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QByteArray png = Png(clear);
    const std::string path = dir.Write("backdrop.jpg", std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    const QImage read = presentation::ReadBackdropPicture(QString::fromStdString(path));
    EXPECT_EQ(read.size(), QSize(20, 10));
    EXPECT_EQ(read.pixel(5, 5), White); // transparent parts on the stage's white
}

TEST(ReadBackdropPicture, RefusesWhatCannotBeShownNamingTheFile)
{
    support::TempDir dir;
    const QByteArray good = Png(Columns(16, 16, 8));
    const std::pair<const char*, std::string> cases[] = {
        {"not a picture", "No.001,営業部,佐藤\n"},
        {"cut short", std::string(good.constData(), 40)},
        {"too wide", PngHeaderOnly(16385, 10)},
        {"too many bytes", PngHeaderOnly(16384, 4097)},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.Write(std::string(name) + ".png", bytes);
        try {
            presentation::ReadBackdropPicture(QString::fromStdString(path));
            ADD_FAILURE() << "read";
        } catch (const presentation::TBackdropError& error) {
            EXPECT_NE(std::string(error.what()).find("背景画像 " + path + " は"), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(presentation::ReadBackdropPicture(QString::fromStdString(dir.Path("missing.png"))),
        presentation::TBackdropError);
}

namespace {

// A sequence on a 600 × 400 stage with a plain green picture behind it.
class BackdropStageTest : public SequenceTest {
protected:
    BackdropStageTest()
    {
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(Green);
        sequence.SetBackdrop(picture);
    }

    // Pixels of the stage in `area` that are not the picture's green.
    int OffPicture(const QRect& area) const
    {
        int count = 0;
        const QRect inside = area.intersected(stage.Image().rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += stage.Image().pixel(x, y) != Green;
        return count;
    }
};

} // namespace

TEST_F(BackdropStageTest, ClearShowsTheBarePicture)
{
    EXPECT_EQ(OffPicture(stage.Image().rect()), 0);
    SetEntries("one,two\nthree,four\n");
    sequence.ShowNextField();
    FinishFade();
    EXPECT_GT(OffPicture(stage.Image().rect()), 0);
    sequence.ClearStage();
    EXPECT_EQ(OffPicture(stage.Image().rect()), 0);
}

// Each step covers the picture a tenth more: the first barely changes it,
// the last shows the text black on a white outline; around the text cell
// the picture is untouched, never a white box.
TEST_F(BackdropStageTest, FieldsFadeInFromThePictureWithAnOutline)
{
    SetEntries("No.001,営業部,山田太郎,特賞\n");
    ASSERT_TRUE(sequence.ShowNextField());
    sequence.TimerTimer();
    const QRect cell = presented.back();
    int largest = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            largest = std::max(largest, LargestDifference(stage.Image().pixel(x, y), Green));
    EXPECT_GT(largest, 0);
    EXPECT_LE(largest, 255 / presentation::FadeSteps + 1);
    FinishFade();
    int black = 0, white = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            black += stage.Image().pixel(x, y) == qRgb(0, 0, 0);
            white += stage.Image().pixel(x, y) == White;
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(white, 0);
    EXPECT_EQ(OffPicture(stage.Image().rect()), OffPicture(cell));

    // The fourth field is blue, outlined in white as well.
    for (int i = 0; i < 3; ++i) {
        sequence.ShowNextField();
        FinishFade();
    }
    EXPECT_EQ(Darkest(presented.back()), qRgb(0, 0, 255));
}

// A new size paints the picture again at that size, the fields shown kept
// where they were; without a picture only white would have been added.
TEST_F(BackdropStageTest, ResizeKeepsTheFieldsOnThePictureAtTheNewSize)
{
    SetEntries("one,two,three,four\n");
    sequence.ShowNextField();
    FinishFade();
    sequence.ShowNextField();
    sequence.TimerTimer(); // the second field halfway
    const QImage before = stage.Image().copy();
    sequence.Resize(QSize(800, 500));
    ASSERT_EQ(stage.Image().size(), QSize(800, 500));
    EXPECT_TRUE(stage.Image().copy(0, 0, 600, 400) == before);
    EXPECT_EQ(OffPicture(QRect(600, 0, 200, 500)), 0);
    EXPECT_EQ(OffPicture(QRect(0, 400, 800, 100)), 0);
    EXPECT_EQ(sequence.Step(), 2);
}

// Taking the picture away mid-entry brings back the white stage and its fan
// under the fields already shown.
TEST_F(BackdropStageTest, PictureSwappedMidEntryKeepsTheFields)
{
    SetEntries("one,two,three,four\n");
    sequence.ShowNextField();
    FinishFade();
    const QRect first = presented.back();
    sequence.SetBackdrop(QImage());
    EXPECT_EQ(Darkest(first), qRgb(0, 0, 0));
    EXPECT_EQ(stage.Image().pixel(0, 0), White);
    int purple = 0;
    for (int y = 200; y < 400; ++y)
        for (int x = 300; x < 600; ++x)
            purple += stage.Image().pixel(x, y) == qRgb(128, 0, 128);
    EXPECT_GT(purple, 1000); // the fan
    EXPECT_EQ(OffPicture(QRect(0, 0, 1, 1)), 1);
}
