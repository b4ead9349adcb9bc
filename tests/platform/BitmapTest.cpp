// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Bitmap.h"
#include "pool/Errors.h"

#include <QPainter>
#include <gtest/gtest.h>

using platform::TBitmap;

namespace {

// Checks the drawing surface by painting with it and reading the pixels back. Most tests start
// from a solid red picture, so that white fill, black lines and text stand out against it. Between
// them they cover what resizing keeps, where lines and text cells end, and how font sizes become
// pixels.
constexpr QRgb White = qRgb(255, 255, 255);

bool AllPixels(const QImage& image, const QRect& area, QRgb color)
{
    // QRect's bottom and right are the last row and column inside the area, hence the inclusive
    // loops. An empty area passes without a pixel being read.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != color)
                return false;
    return true;
}

TBitmap RedBitmap(int width, int height)
{
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.BrushColor = qRgb(255, 0, 0);
    bitmap.FillRect(QRect(0, 0, width, height));
    // The brush goes back to white so that a later FillRect paints white; the line test relies on
    // this.
    bitmap.BrushColor = White;
    return bitmap;
}

} // namespace

TEST(Bitmap, ResizeKeepsThePictureTopLeftOnWhite)
{
    TBitmap bitmap = RedBitmap(40, 30);
    bitmap.SetSize(60, 50);
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(0, 0, 40, 30), qRgb(255, 0, 0)));
    // The two strips cover all of the new area, to the right of the old 40 by 30 picture and below
    // it.
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(40, 0, 20, 50), White));
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(0, 30, 60, 20), White));

    bitmap.SetSize(10, 50); // shrinking cuts the picture
    EXPECT_EQ(bitmap.Image().size(), QSize(10, 50));
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(0, 0, 10, 30), qRgb(255, 0, 0)));
}

TEST(Bitmap, SizeZeroDiscardsThePicture)
{
    TBitmap bitmap = RedBitmap(40, 30);
    bitmap.SetSize(40, 0);
    EXPECT_TRUE(bitmap.Image().isNull());
    // The width is remembered although there is no image, and the old red must not return when the
    // height does.
    EXPECT_EQ(bitmap.Width(), 40);
    bitmap.SetSize(40, 30);
    ASSERT_EQ(bitmap.Image().size(), QSize(40, 30));
    EXPECT_TRUE(AllPixels(bitmap.Image(), bitmap.Image().rect(), White));
}

TEST(Bitmap, SettingTheSameSizeKeepsTheSameImage)
{
    TBitmap bitmap = RedBitmap(40, 30);
    // The cache key changes when the image is replaced or altered, so an equal key shows that
    // nothing was redone.
    const qint64 key = bitmap.Image().cacheKey();
    bitmap.SetSize(40, 30);
    EXPECT_EQ(bitmap.Image().cacheKey(), key);
}

TEST(Bitmap, ImpossibleSizeKeepsTheOldPicture)
{
    TBitmap bitmap = RedBitmap(40, 30);
    try {
        bitmap.SetSize(1 << 30, 30);
        FAIL() << "a gigapixel-wide stage was made";
    } catch (const pool::TError& error) {
        EXPECT_STREQ(error.what(), "システム リソースが足りません");
    }
    EXPECT_EQ(bitmap.Width(), 40);
    EXPECT_TRUE(AllPixels(bitmap.Image(), bitmap.Image().rect(), qRgb(255, 0, 0)));
}

TEST(Bitmap, LineLeavesOutItsEndPoint)
{
    TBitmap bitmap = RedBitmap(10, 10);
    bitmap.FillRect(QRect(0, 0, 10, 10));
    bitmap.PenColor = qRgb(0, 0, 0);
    // From x 1 to x 5 the pixels 1 to 4 turn black, and 5 stays white.
    bitmap.DrawLine(QPoint(1, 1), QPoint(5, 1));
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(1, 1, 4, 1), qRgb(0, 0, 0)));
    EXPECT_EQ(bitmap.Image().pixel(5, 1), White);
    EXPECT_EQ(bitmap.Image().pixel(0, 1), White);
}

TEST(Bitmap, FontSizeInPixels)
{
    struct Case {
        int points;
        int pixels;
    };
    // Points become pixels as points times dpi over 72, rounded: 20 at 96 dpi is 26.67, so 27.
    // Zero points gives the default height.
    for (const Case c : {Case{20, 27}, Case{26, 35}, Case{30, 40}, Case{39, 52}, Case{0, platform::DefaultFontPixelHeight}}) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(platform::FontPixelHeight(c.points, 96.0), c.pixels);
    }
    EXPECT_EQ(platform::FontPixelHeight(30, 144.0), 60); // a high-dpi screen
}

TEST(Bitmap, TextCellIsOpaqueAndRedrawingReplacesIt)
{
    TBitmap bitmap = RedBitmap(300, 100);
    bitmap.SetFont(platform::WindowFont());
    bitmap.SetFontSize(30);
    const QString text = QStringLiteral("山田 太郎");
    const int width = bitmap.TextWidth(text);
    ASSERT_GT(width, 0);

    bitmap.SetFontColor(qRgb(0, 0, 0));
    const QRect cell = bitmap.TextOut(10, 20, text);
    // The height is taken from the result itself, so only the position and width are pinned here.
    EXPECT_EQ(cell, QRect(10, 20, width, cell.height()));
    EXPECT_FALSE(AllPixels(bitmap.Image(), cell, White)); // glyphs drawn
    int black = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QRgb p = bitmap.Image().pixel(x, y);
            // Red and green are equal in any grey, but 255 and 0 in the red background.
            EXPECT_EQ(qRed(p), qGreen(p)); // no red left behind the text
            black += p == qRgb(0, 0, 0);
        }
    EXPECT_GT(black, 0);

    // White text on a white cell leaves nothing visible, so any dark pixel still there would be
    // from the first text.
    bitmap.SetFontColor(White);
    bitmap.TextOut(10, 20, text);
    EXPECT_TRUE(AllPixels(bitmap.Image(), cell, White));
    EXPECT_TRUE(AllPixels(bitmap.Image(), QRect(0, 0, 10, 100), qRgb(255, 0, 0)));
}

TEST(Bitmap, TextOutsideTheStageIsCut)
{
    TBitmap bitmap = RedBitmap(100, 50);
    bitmap.SetFont(platform::WindowFont());
    bitmap.SetFontSize(20);
    bitmap.SetFontColor(qRgb(0, 0, 0));
    // The text starts 30 pixels left of the stage and near its foot, so the returned cell is
    // clipped to column 0 and to row 49, the last of 50.
    const QRect cell = bitmap.TextOut(-30, 40, QStringLiteral("左にはみ出す長い文字列"));
    EXPECT_EQ(cell.left(), 0);
    EXPECT_EQ(cell.bottom(), 49);
    EXPECT_TRUE(bitmap.TextOut(500, 10, QStringLiteral("外")).isEmpty());
}
