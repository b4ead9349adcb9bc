// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The tests' main points PULSE_SERVER nowhere: no test may reach a real
// sound server, and here none is to be found.

#include "sound/Clip.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundPlayer.h"

#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using sound::TCue;

namespace {

sound::TPcm ReadWaveFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return sound::ReadWave(std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

double Rms(const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i)
        sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(count));
}

// Collects what the player tells, from its thread.
struct TWarnings {
    QMutex Lock;
    QStringList Lines;

    sound::TSoundWarn Warn()
    {
        return [this](const QString& line) {
            QMutexLocker locker(&Lock);
            Lines << line;
        };
    }
    QStringList Take()
    {
        QMutexLocker locker(&Lock);
        return Lines;
    }
};

std::optional<sound::TDecoded> Decode(const QString& path)
{
    std::optional<sound::TDecoded> result;
    sound::TSoundDecoder decoder(path, [&](sound::TDecoded decoded) { result = std::move(decoded); });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, 30'000);
    return result;
}

} // namespace

// The program's own sounds: each there, short but not too short, and the
// roll a second long with no click where it starts over.
TEST(BuiltInSounds, ThereAndTheRollLoopsWithoutASeam)
{
    for (const TCue cue : sound::AllCues) {
        const QString name = QString::fromLatin1(sound::CueName(cue).data());
        SCOPED_TRACE(name.toStdString());
        const sound::TPcm pcm = ReadWaveFile(QStringLiteral(":/sounds/%1.wav").arg(name));
        ASSERT_EQ(pcm.Rate, sound::ClipRate);
        const double seconds = static_cast<double>(pcm.Frames()) / pcm.Rate;
        EXPECT_GE(seconds, 0.15);
        EXPECT_LE(seconds, cue == TCue::Last ? 3.0 : 1.0);
        EXPECT_GT(Rms(pcm.Samples, 0, pcm.Samples.size()), 0.02);
    }
    const sound::TPcm roll = ReadWaveFile(QStringLiteral(":/sounds/roll.wav"));
    ASSERT_EQ(roll.Frames(), static_cast<std::size_t>(sound::ClipRate));
    // The step across the seam is no bigger than the steps inside.
    float largestStep = 0;
    for (std::size_t i = 1; i < roll.Samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(roll.Samples[i] - roll.Samples[i - 1]));
    EXPECT_LE(std::abs(roll.Samples.front() - roll.Samples.back()), largestStep);
    // And it never falls silent: every 10 ms holds sound.
    for (std::size_t at = 0; at + 480 <= roll.Samples.size(); at += 480)
        ASSERT_GT(Rms(roll.Samples, at, 480), 0.01) << "quiet at " << at * 1000 / sound::ClipRate << " ms";
}

// The sounds in the repository are the ones tools/make_sounds.py makes.
TEST(BuiltInSounds, AreWhatTheScriptMakes)
{
    support::TempDir dir;
    const QString folder = QString::fromStdString(dir.Path("sounds"));
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(TESSARAN_SOURCE_DIR "/tools/make_sounds.py"), folder});
    ASSERT_TRUE(script.waitForFinished(120'000)) << script.errorString().toStdString();
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    for (const TCue cue : sound::AllCues) {
        const QString name = QString::fromLatin1(sound::CueName(cue).data()) + QStringLiteral(".wav");
        SCOPED_TRACE(name.toStdString());
        const sound::TPcm made = ReadWaveFile(QDir(folder).filePath(name));
        const sound::TPcm kept = ReadWaveFile(QStringLiteral(TESSARAN_SOURCE_DIR "/src/sound/builtin/") + name);
        ASSERT_EQ(made.Samples.size(), kept.Samples.size());
        // A last bit may differ with the mathematics library.
        for (std::size_t i = 0; i < made.Samples.size(); ++i)
            ASSERT_NEAR(made.Samples[i], kept.Samples[i], 1.5 / 32768) << "sample " << i;
    }
}

TEST(SoundDecoder, ReadsOggVorbisAndMp3)
{
    for (const char* name : {"tone.ogg", "tone.mp3"}) {
        SCOPED_TRACE(name);
        const std::optional<sound::TDecoded> result = Decode(QStringLiteral(TESSARAN_SOUND_DATA "/") + name);
        ASSERT_TRUE(result.has_value());
        const sound::TPcm* pcm = std::get_if<sound::TPcm>(&*result);
        ASSERT_NE(pcm, nullptr) << std::get<pool::TMessage>(*result).Text();
        EXPECT_EQ(pcm->Rate, sound::ClipRate);
        EXPECT_EQ(pcm->Channels, sound::ClipChannels);
        // 0.75 s of a 440 Hz sine at half scale; MP3 adds a little silence in front.
        const double seconds = static_cast<double>(pcm->Frames()) / pcm->Rate;
        EXPECT_NEAR(seconds, 0.75, 0.08);
        EXPECT_NEAR(Rms(pcm->Samples, pcm->Samples.size() / 4, pcm->Samples.size() / 2), 0.5 / std::sqrt(2.0), 0.05);
        const sound::TClip clip = sound::ToClip(*pcm);
        EXPECT_NEAR(clip.Seconds(), seconds, 0.001);
    }
}

TEST(SoundDecoder, BrokenAndMissingFilesSayWhy)
{
    support::TempDir dir;
    const std::string broken = dir.Write("broken.ogg", "OggS but nothing after it that decodes");
    for (const std::string& path : {broken, dir.Path("missing.mp3")}) {
        SCOPED_TRACE(path);
        const std::optional<sound::TDecoded> result = Decode(QString::fromStdString(path));
        ASSERT_TRUE(result.has_value());
        ASSERT_TRUE(std::holds_alternative<pool::TMessage>(*result));
        EXPECT_FALSE(std::get<pool::TMessage>(*result).Text().empty());
    }
}

// No sound server: every call returns, one line says so however many cues
// are asked for, a broken replacement is named in a line of its own, and
// the player closes without waiting on anything.
TEST(SoundPlayer, WithoutAServerTellsOnceAndGoesOn)
{
    support::TempDir dir;
    dir.Write("sounds/draw.wav", "RIFF, but not a sound");
    TWarnings warnings;
    {
        sound::TSoundPlayer player(warnings.Warn());
        player.SetFolder(QString::fromStdString(dir.Path("sounds")));
        player.SetEnabled(true);
        for (int i = 0; i < 5; ++i) {
            player.Play(TCue::Draw);
            player.Play(TCue::Field);
        }
        player.StartRoll();
        EXPECT_TRUE(player.Rolling());
        player.StopRoll();
        EXPECT_TRUE(QTest::qWaitFor([&] { return warnings.Take().size() >= 2; }, 10'000));
        EXPECT_FALSE(player.Ready());
        // The second load of the same broken file is not told again.
        player.SetFolder(QString::fromStdString(dir.Path("sounds")));
        player.Play(TCue::Last);
    } // the player's thread handles all of the above before it ends
    const QStringList lines = warnings.Take();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QDir::toNativeSeparators(QString::fromStdString(dir.Path("sounds/draw.wav")))))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("効果音を鳴らせません"))) << lines[1].toStdString();
}

// Off, the player starts nothing and tells nothing.
TEST(SoundPlayer, OffStaysSilent)
{
    TWarnings warnings;
    {
        sound::TSoundPlayer player(warnings.Warn());
        player.Play(TCue::Draw);
        player.StartRoll();
        EXPECT_FALSE(player.Rolling());
        EXPECT_FALSE(player.Ready());
    } // a thread it had started would have told all before it ended
    EXPECT_TRUE(warnings.Take().isEmpty());
}
