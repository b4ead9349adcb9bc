// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

using support::TempDir;

namespace {

struct Picture {
    QSize stage;
    bool exact = false; // the window shows the stage pixel for pixel
    std::array<QRect, 4> fields;
};

// The four fields of one entry revealed in a window at `scale`, measured by
// the probe program in its own process: Qt reads the scale only at start.
Picture Reveal(const std::string& dataFile, const char* scale)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(TESSARAN_STAGE_PROBE), {QString::fromStdString(dataFile)});
    Picture picture;
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        ADD_FAILURE() << "probe failed at scale " << scale << ": " << probe.readAllStandardError().toStdString();
        return picture;
    }
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.value(0) == "stage" && words.size() == 4) {
            picture.stage = QSize(words[1].toInt(), words[2].toInt());
            picture.exact = words[3] == "1";
        } else if (words.value(0) == "field" && words.size() == 6) {
            picture.fields.at(words[1].toUInt()) = QRect(QPoint(words[2].toInt(), words[3].toInt()), QPoint(words[4].toInt(), words[5].toInt()));
        }
    }
    return picture;
}

} // namespace

// At any display scale the stage is the picture of scale 1 at the display's
// resolution: every field at the same fractions of the stage's width and
// height, drawn crisp, none running into the next or off the stage.
TEST(StageScale, FieldsSitWhereTheyDoAtScaleOne)
{
    TempDir dir;
    const std::string data = dir.Write("data.csv", "No.001,営業部,佐藤　健一,特賞\n");
    const Picture one = Reveal(data, "1");
    ASSERT_EQ(one.stage, QSize(480, 320));
    EXPECT_TRUE(one.exact);
    for (int i = 0; i < 4; ++i)
        ASSERT_FALSE(one.fields[i].isEmpty()) << "field " << i;

    for (const char* scale : {"1.25", "1.5", "2"}) {
        SCOPED_TRACE(scale);
        const double s = std::stod(scale);
        const Picture picture = Reveal(data, scale);
        ASSERT_EQ(picture.stage, QSize(std::lround(480 * s), std::lround(320 * s)));
        EXPECT_TRUE(picture.exact) << "the stage is resampled on its way to the window";
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const QRect at = picture.fields[i];
            const QRect want = one.fields[i];
            // Glyph edges are hinted at each size: a pixel either way of the
            // scaled edge, plus the scaled pixel the edge had at scale 1.
            const double slack = 1 + s;
            EXPECT_NEAR(at.left(), want.left() * s, slack);
            EXPECT_NEAR(at.right() + 1, (want.right() + 1) * s, slack);
            EXPECT_NEAR(at.top(), want.top() * s, slack);
            EXPECT_NEAR(at.bottom() + 1, (want.bottom() + 1) * s, slack);
        }
    }
}
