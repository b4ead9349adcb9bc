// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw/DrawSession.h"
#include "draw/Seal.h"
#include "draw/Verify.h"
#include "record/Record.h"
#include "record/RecordFolder.h"

#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using draw::TSealInputs;
using pool::TMessageKind;
using support::TempDir;

// Checks sealed draws end to end, from the hashes to a verified record. The first tests pin the
// seal, state and digit rules to fixed values; the fixture tests then write a data file and prize
// list, seal them in a store and load them in sessions. Digits typed into a session combine with
// the stored secret to fix the generator state, which the record keeps so that later sessions and
// the verifier can follow it. Order matters throughout: files are written before sealing, the file
// is loaded before typing, and digits are taken before drawing.
constexpr const char* Secret = "000819304d06603ce44daf5fc05ed62e689b1ee62bc7f7831c7e8cec6557a7c0";

// The README's vectors: anyone can recompute them with printf and sha256sum.
TEST(Seal, PublishedVectors)
{
    const std::string data = draw::Sha256Hex("Alice,1\nBob,2\nCarol,3\n");
    const std::string prizes = draw::Sha256Hex("1,Gold\n2,Silver\n");
    ASSERT_EQ(data, "987455d41f443cb8cf77d9d3d38d4f34bed260dba47976ed21729999ce7a78a9");
    ASSERT_EQ(prizes, "db6a491cfd7696d58b9c7db832097b7094c389e11b66930c8b610a9eb2942fcd");
    struct Case {
        std::optional<std::string> prizes;
        const char* digits;
        const char* seal;
        std::uint64_t state;
    };
    // The rows share data, secret and digits and differ only in the prize list. Having no list is
    // hashed as the word none, so it gives its own seal and its own state.
    const Case cases[] = {
        {prizes, "4271", "1f82a128d8f4c5e0758e30d04eab907c41f120f2e3d86cdb93efe7b5144959e9", 0xfb9d668a64f8eba9},
        {std::nullopt, "4271", "885bdea278d84f0b5c7e95f042e5a065bfa0d747a38ca41a8149f7b3a3ee4929", 0xd573fe400a35ac60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seal);
        const TSealInputs inputs{data, c.prizes, Secret};
        EXPECT_EQ(draw::SealHex(inputs), c.seal);
        EXPECT_EQ(draw::SealedState(inputs, c.digits), c.state);
    }
    EXPECT_EQ(draw::SealText({data, std::nullopt, Secret}),
        "tessaran seal\ndata-sha256 " + data + "\nprizes-sha256 none\ndraw-rule 1\nsecret " + Secret + "\n");
    EXPECT_EQ(draw::StateText({data, prizes, Secret}, "07"),
        "tessaran state\ndata-sha256 " + data + "\nprizes-sha256 " + prizes + "\ndraw-rule 1\nsecret " + Secret + "\ndigits 07\n");
    // A leading zero is a digit the audience called: another number, another draw.
    EXPECT_NE(draw::SealedState({data, prizes, Secret}, "07"), draw::SealedState({data, prizes, Secret}, "7"));
    // The short form keeps the first 20 of the 64 hex digits, upper-cased and split into five
    // groups of four.
    EXPECT_EQ(draw::ShortSeal("1f82a128d8f4c5e0758e30d04eab907c41f120f2e3d86cdb93efe7b5144959e9"), "1F82-A128-D8F4-C5E0-758E");
}

TEST(Seal, DigitsAreOneToFortyAsciiDigits)
{
    // Both sides of the length limit are tried, 40 nines accepted and 41 refused. The full-width
    // digits look like a number but are not ASCII, so they are refused as well.
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"0", true}, {"4271", true}, {std::string(40, '9'), true}, {std::string(41, '9'), false},
        {"42 71", false}, {"-1", false}, {"４２", false}, {"12a", false},
    };
    for (const auto& [digits, valid] : cases)
        EXPECT_EQ(draw::ValidDigits(digits), valid) << digits;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes exactly as stored, which matters for secrets and for records
    // that are edited and parsed again. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives each test a fresh folder with twelve entries, a two-line prize list and a seal store.
// Tests that need other contents rewrite the files, and those that depend on the seal covering
// them do so before sealing.
class SealStoreTest : public testing::Test {
protected:
    SealStoreTest()
    {
        data = dir.Write("party/data.csv", People(12));
        dir.Write("party/prizes.csv", "2,Gold\n3,Silver\n");
    }

    // Numbering starts at 1, and the first line, "No.1,name1" with its newline, is 11 bytes long.
    // A test below relies on that length to swap the line without changing the file size.
    static std::string People(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "No." + std::to_string(i) + ",name" + std::to_string(i) + "\n";
        return text;
    }

    draw::TSessionOptions Options(const std::string& records = "records") const
    {
        // Any warning about the record fails the test, so a session cannot quietly go on without
        // writing one. The record folder can be chosen so that an uninterrupted reference run
        // stays out of the folder that is later searched for the newest record; the seals folder
        // is the same for all.
        return {.Record = {.Folder = dir.Path(records), .Warn = [](const pool::TMessage& message) { ADD_FAILURE() << message.Text(); }},
            .FieldText = {},
            .Seals = dir.Path("seals")};
    }

    // The lines a session draws for `count` presses of the draw, its digits typed first.
    static std::vector<long long> DrawLines(draw::TDrawSession& session, int count)
    {
        // Stops at the first refused draw, so the result can be shorter than `count`. Callers that
        // compare two runs check the expected size too, or two empty lists would pass as equal.
        std::vector<long long> lines;
        for (int i = 0; i < count && session.Draw(); ++i)
            lines.push_back(session.Winners().back().Line);
        return lines;
    }

    static void Type(draw::TDrawSession& session, const std::string& keys)
    {
        for (const char key : keys)
            session.TypeDigit(key);
    }

    // Must stay declared before `store`, whose initializer calls `dir.Path`: members are built in
    // declaration order and destroyed in reverse.
    TempDir dir;
    std::string data;
    draw::TSealStore store{dir.Path("seals")};
};

TEST_F(SealStoreTest, SealingKeepsTheSecretPrivateAndTheSealOpensWithIt)
{
    const draw::TSealNote note = store.Seal(data, 0);
    EXPECT_EQ(note.DataSha256, draw::Sha256Hex(People(12)));
    EXPECT_EQ(note.PrizesSha256, draw::Sha256Hex("2,Gold\n3,Silver\n"));
    const draw::TSecret secret = store.Secret(note);
    // Rebuilds the seal from the note's two hashes and the secret read back from the store.
    // Equality shows that the stored secret is the one the seal commits to.
    EXPECT_EQ(draw::SealHex({note.DataSha256, note.PrizesSha256, draw::HexOf(secret.data(), secret.size())}), note.Seal);
    for (const std::string& path : {store.SecretPath(note.Seal), note.Note, dir.Path("seals")}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        // The mask 077 picks out the group and other bits, so the expected 0 means that only the
        // owner has access. Mode 0640, for example, would leave 040 here.
        EXPECT_EQ(info.st_mode & 077, 0u) << path;
    }
    // Nothing of the secret beside the data file, which is often shared.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("party")))
        EXPECT_TRUE(entry.path().filename() == "data.csv" || entry.path().filename() == "prizes.csv") << entry.path();
    EXPECT_EQ(ReadText(note.Note).find(draw::HexOf(secret.data(), secret.size())), std::string::npos);

    // Sealing again: a new secret and seal; the newest is the one found.
    const draw::TSealNote again = store.Seal(data, 0);
    EXPECT_NE(again.Seal, note.Seal);
    // The sizes passed are those of the files on disk. The 16 is the prize list: 7 bytes for
    // "2,Gold" and 9 for "3,Silver", newlines included.
    const draw::TFoundSeal found = draw::FindSeal(store, {data, People(12).size(), dir.Path("party/prizes.csv"), 16});
    ASSERT_TRUE(found.Note);
    EXPECT_EQ(found.Note->Seal, again.Seal);
}

TEST_F(SealStoreTest, SecretThatCannotBeTrustedIsRefusedSayingWhy)
{
    const draw::TSealNote note = store.Seal(data, 0);
    const std::string path = store.SecretPath(note.Seal);
    const std::string good = ReadText(path);
    struct Case {
        const char* what;
        std::function<void()> spoil;
        TMessageKind kind;
    };
    // Puts the secret back with the given bytes and owner-only access, so that each case differs
    // from a good secret in just one respect. Removing a file that is already gone is no error,
    // which lets this run after the missing case. The temporary stream closes at the end of its
    // statement, before the mode is set.
    const auto rewrite = [&](const std::string& bytes) {
        std::filesystem::remove(path);
        std::ofstream(path, std::ios::binary) << bytes;
        ::chmod(path.c_str(), 0600);
    };
    // The folder gets mode 0700, with no group or other bits, so its refusal cannot be put down to
    // open permissions. The two open modes each add a single read bit, 040 for the group or 004
    // for others.
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(path); }, TMessageKind::SealSecretMissing},
        {"readable by the group", [&] { rewrite(good); ::chmod(path.c_str(), 0640); }, TMessageKind::SealSecretOpenToOthers},
        {"readable by all", [&] { rewrite(good); ::chmod(path.c_str(), 0604); }, TMessageKind::SealSecretOpenToOthers},
        {"short", [&] { rewrite(good.substr(0, 31)); }, TMessageKind::SealSecretWrongLength},
        {"long", [&] { rewrite(good + "x"); }, TMessageKind::SealSecretWrongLength},
        {"a folder", [&] { std::filesystem::remove(path); std::filesystem::create_directory(path); ::chmod(path.c_str(), 0700); },
            TMessageKind::SealSecretUnreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        try {
            store.Secret(note);
            ADD_FAILURE() << "taken";
        } catch (const draw::TSealError& error) {
            EXPECT_EQ(error.Message().Kind, c.kind);
            EXPECT_EQ(error.Message().Args.at(0), path);
        }
        // Clears a file, a folder or nothing at all. After the last case the secret is therefore
        // absent, which is why the session below must report it as missing.
        std::filesystem::remove_all(path);
    }
    // A secret refused leaves the draw to be made unsealed, said in a box.
    draw::TDrawSession session(Options());
    try {
        session.Load(data);
        ADD_FAILURE() << "no box";
    } catch (const draw::TSealError& error) {
        EXPECT_EQ(error.Message().Kind, TMessageKind::SealSecretMissing);
    }
    // Load has thrown, yet the session stays usable: it holds no seal but still has entries to
    // draw from.
    EXPECT_EQ(session.Sealed(), nullptr);
    EXPECT_TRUE(session.CanDraw());
}

TEST_F(SealStoreTest, SealFollowsTheBytesNotThePath)
{
    const draw::TSealNote note = store.Seal(data, 0);
    // A copy elsewhere, with its prize list: the same draw.
    const std::string copy = dir.Write("elsewhere/data.csv", People(12));
    dir.Write("elsewhere/prizes.csv", "2,Gold\n3,Silver\n");
    draw::TDrawSession session(Options());
    session.Load(copy);
    ASSERT_NE(session.Sealed(), nullptr);
    EXPECT_EQ(session.Sealed()->Seal, note.Seal);

    struct Case {
        const char* what;
        std::string dataText;
        std::string prizesText;
        std::string named; // the file the box names
    };
    // The first row changes the file size. The second replaces the 11-byte first line with another
    // of 11 bytes, so only the contents can give it away. In the third the data still matches, so
    // the box must name the prize list instead.
    const Case cases[] = {
        {"an entry added", People(13), "2,Gold\n3,Silver\n", data},
        {"same size, one byte other", "No.1,nameX\n" + People(12).substr(11), "2,Gold\n3,Silver\n", data},
        {"the prize list changed", People(12), "2,Gold\n4,Silver\n", dir.Path("party/prizes.csv")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written in every round, so a change made by one case does not leak into
        // the next.
        dir.Write("party/data.csv", c.dataText);
        dir.Write("party/prizes.csv", c.prizesText);
        draw::TDrawSession changed(Options());
        try {
            changed.Load(data);
            ADD_FAILURE() << "no box";
        } catch (const draw::TSealError& error) {
            EXPECT_EQ(error.Message(), (pool::TMessage{TMessageKind::SealFilesChanged, {c.named}}));
        }
        EXPECT_EQ(changed.Sealed(), nullptr);
        EXPECT_TRUE(changed.CanDraw()) << "drawn unsealed";
    }
    // A file never sealed, beside no seal of its path: no box at all.
    draw::TDrawSession plain(Options());
    EXPECT_NO_THROW(plain.Load(dir.Write("other/data.csv", People(3))));
}

TEST_F(SealStoreTest, DigitsAreTypedAndTakenBeforeTheFirstDraw)
{
    const draw::TSealNote note = store.Seal(data, 0);
    draw::TDrawSession session(Options());
    std::vector<draw::TDrawEvent> events;
    // Declared after `events`, so it is destroyed before the vector that its callback fills.
    const draw::TObservation seen = session.Observe([&](draw::TDrawEvent event) { events.push_back(event); });
    session.Load(data);
    ASSERT_TRUE(session.AwaitingDigits());
    EXPECT_EQ(session.NextPress().Kind, draw::TPressKind::Digits);
    // Until digits are taken a draw is refused, an empty number cannot be taken, and no record has
    // a path yet.
    EXPECT_FALSE(session.Draw());
    EXPECT_FALSE(session.TakeDigits()) << "no digit yet";
    EXPECT_TRUE(session.Record().Path().empty());

    // Only 4, 2 and 7 are kept from these six keys. Erasing leaves 42, and typing 71 makes 4271.
    Type(session, "4x2 7-");
    session.EraseDigit();
    Type(session, "71");
    EXPECT_EQ(session.Sealed()->Typed, "4271");
    // Four digits are already there, so 36 of the fifty fives fit before the limit of 40. Erasing
    // 36 then brings back 4271.
    Type(session, std::string(50, '5'));
    EXPECT_EQ(session.Sealed()->Typed.size(), draw::MaxDigits);
    for (int i = 0; i < 36; ++i)
        session.EraseDigit();
    EXPECT_EQ(session.Sealed()->Typed, "4271");
    // Counts one event for each real change: 3 digits, 1 erasure, 2 digits, 36 digits and 36
    // erasures, 78 in all. The ignored letter, space and dash, and the 14 fives over the limit,
    // raise none.
    EXPECT_EQ(std::count(events.begin(), events.end(), draw::TDrawEvent::Digits), 3 + 1 + 2 + 36 + 36);

    ASSERT_TRUE(session.TakeDigits());
    const draw::TSecret secret = store.Secret(note);
    const TSealInputs inputs{note.DataSha256, note.PrizesSha256, draw::HexOf(secret.data(), secret.size())};
    // The expected state is worked out apart from the session, from the note's hashes, the stored
    // secret and the typed digits.
    EXPECT_EQ(session.Pool().GeneratorState(), draw::SealedState(inputs, "4271"));
    EXPECT_FALSE(session.AwaitingDigits());
    EXPECT_TRUE(session.Sealed()->Taken);
    EXPECT_EQ(session.NextPress().Kind, draw::TPressKind::Draw);
    // Bound from now on: the record is made before the first draw.
    const record::TRecord made = record::ReadRecord(session.Record().Path());
    ASSERT_TRUE(made.Seal);
    EXPECT_EQ(made.Seal->Digits, "4271");
    EXPECT_EQ(made.Seal->Secret, inputs.SecretHex);
    // The first stretch must start from the sealed state, since the verifier checks that state
    // against the digits.
    EXPECT_EQ(made.Stretches.at(0).Generator, draw::SealedState(inputs, "4271"));
    session.TypeDigit('9');
    EXPECT_EQ(session.Sealed()->Typed, "4271") << "the number is taken";
}

// The same digits draw the same entries, however often the program died;
// and loading the sealed file again never asks for a new number.
TEST_F(SealStoreTest, NothingReseedsASealedDraw)
{
    store.Seal(data, 0);
    std::vector<long long> whole;
    {
        // The reference run: five draws in one session, with its record in a folder of its own.
        // Leaving the block destroys the session, as the end of the program would.
        draw::TDrawSession session(Options("whole"));
        session.Load(data);
        Type(session, "4271");
        ASSERT_TRUE(session.TakeDigits());
        whole = DrawLines(session, 5);
    }
    ASSERT_EQ(whole.size(), 5u);

    std::vector<long long> pieces;
    {
        draw::TDrawSession session(Options());
        session.Load(data);
        Type(session, "4271");
        ASSERT_TRUE(session.TakeDigits());
        // The lines are collected before the void, so the voided entry still counts among the
        // pieces compared with the whole run.
        pieces = DrawLines(session, 2);
        session.Void();
    }
    {
        draw::TDrawSession session(Options());
        session.Seed(12345); // a clock seed must not count
        // No path is given, and the session picks up the record left by the block above, with its
        // digits already taken.
        session.Resume({});
        EXPECT_FALSE(session.AwaitingDigits());
        ASSERT_NE(session.Sealed(), nullptr);
        for (const long long line : DrawLines(session, 1))
            pieces.push_back(line);
    }
    {
        // The sealed file loaded again: its record goes on.
        draw::TDrawSession session(Options());
        session.Seed(999);
        session.Load(data);
        EXPECT_FALSE(session.AwaitingDigits());
        // Two draws before the void and one after the resume make three: a voided winner stays in
        // the list. The last two draws bring the pieces to five.
        EXPECT_EQ(session.Winners().size(), 3u);
        for (const long long line : DrawLines(session, 2))
            pieces.push_back(line);
    }
    EXPECT_EQ(pieces, whole) << "a void keeps its entry out; the generator goes on";
    const draw::TVerdict verdict = draw::VerifyRecordFile(record::NewestRecord(dir.Path("records")));
    EXPECT_TRUE(verdict.Follows) << verdict.Message.Text();
    EXPECT_EQ(verdict.Draws, 5u);
    ASSERT_TRUE(verdict.Sealed);
    EXPECT_EQ(verdict.Sealed->Args.at(1), "4271");
}

// Batches too: the program closed mid-tier, and loading the sealed files
// again draws what one run would have drawn.
TEST_F(SealStoreTest, SealedBatchesGoOnAfterAResume)
{
    // The list has to be replaced before sealing, because the seal covers its bytes.
    dir.Write("party/prizes.csv", "6/3,Gold\n1,Grand\n");
    store.Seal(data, 0);
    // One press can add several winners, so everything past the old count is collected. A failed
    // assertion in here returns from the lambda only, and the test itself goes on.
    const auto press = [](draw::TDrawSession& session, std::vector<long long>& lines) {
        const std::size_t before = session.Winners().size();
        ASSERT_TRUE(session.DrawPress());
        for (std::size_t i = before; i < session.Winners().size(); ++i)
            lines.push_back(session.Winners()[i].Line);
    };
    std::vector<long long> whole;
    {
        draw::TDrawSession session(Options("whole"));
        session.Load(data);
        Type(session, "9");
        ASSERT_TRUE(session.TakeDigits());
        for (int i = 0; i < 3; ++i)
            press(session, whole);
    }
    std::vector<long long> pieces;
    {
        draw::TDrawSession session(Options());
        session.Load(data);
        Type(session, "9");
        ASSERT_TRUE(session.TakeDigits());
        press(session, pieces);
    }
    {
        draw::TDrawSession session(Options());
        session.Seed(4);
        session.Load(data);
        ASSERT_FALSE(session.AwaitingDigits());
        for (int i = 0; i < 2; ++i)
            press(session, pieces);
    }
    EXPECT_EQ(pieces, whole);
    // Six Gold and one Grand make seven winners from three presses. The split run makes the same
    // three presses, one before the program closes and two after.
    EXPECT_EQ(whole.size(), 7u);
    const draw::TVerdict verdict = draw::VerifyRecordFile(record::NewestRecord(dir.Path("records")));
    EXPECT_TRUE(verdict.Follows) << verdict.Message.Text();
}

// Each way a sealed record can be edited, and the check that names it first.
TEST_F(SealStoreTest, VerifyNamesTheFirstSealCheckThatFails)
{
    store.Seal(data, 0);
    std::string path;
    {
        draw::TDrawSession session(Options());
        session.Load(data);
        Type(session, "4271");
        ASSERT_TRUE(session.TakeDigits());
        DrawLines(session, 2);
        path = session.Record().Path();
    }
    {
        draw::TDrawSession session(Options());
        session.Resume(path);
        DrawLines(session, 2);
    }
    const std::string good = ReadText(path);
    const record::TRecord record = record::ReadRecord(path);
    ASSERT_TRUE(record.Seal);
    // One stretch comes from each session, the first two draws and the resumed two. The cases
    // below need both states to swap them.
    ASSERT_EQ(record.Stretches.size(), 2u);
    const std::string resumedState = record::StateHex(*record.Stretches[1].Generator);
    const std::string firstState = record::StateHex(*record.Stretches[0].Generator);
    // Starts from the untouched text each time, so edits do not add up, and changes only the first
    // match. If nothing matches, the test fails instead of passing an unedited record off as
    // edited.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Flips the first hex digit to one that is sure to differ, so the secret keeps its length and
    // remains valid hex but no longer opens the seal.
    std::string otherSecret = record.Seal->Secret;
    otherSecret[0] = otherSecret[0] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string text;
        TMessageKind kind;
    };
    // Swapping the two states tells two faults apart. The resumed state in the first stretch does
    // not follow from the digits, while the first state in the second stretch means the generator
    // was started over.
    const Case cases[] = {
        {"the digits", replace("\"4271\"", "\"4272\""), TMessageKind::VerifyStateNotFromDigits},
        {"the secret", replace(record.Seal->Secret, otherSecret), TMessageKind::VerifySealDoesNotOpen},
        {"the seal", replace("\"seal\",\"" + record.Seal->Seal.substr(0, 1), std::string("\"seal\",\"") + (record.Seal->Seal[0] == 'a' ? 'b' : 'a')),
            TMessageKind::VerifySealDoesNotOpen},
        {"the first state", replace(firstState, resumedState), TMessageKind::VerifyStateNotFromDigits},
        {"re-seeded at the resume", replace(resumedState, firstState), TMessageKind::VerifyReseeded},
        {"the data file's hash", replace(record.Seal->DataSha256, std::string(64, 'a')), TMessageKind::VerifySealedFileDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The edited text is parsed in memory and the record on disk stays as it was, ready for
        // the resume at the end.
        const draw::TVerdict verdict = draw::VerifyRecord(record::ParseRecord(c.text, path));
        EXPECT_FALSE(verdict.Follows);
        EXPECT_EQ(verdict.Message.Kind, c.kind) << verdict.Message.Text();
    }
    // Files changed after the draw fail before anything else is looked at.
    dir.Write("party/prizes.csv", "2,Gold\n3,Bronze\n");
    // The altered digits alone would give VerifyStateNotFromDigits, as in the first case above.
    // Getting the file message instead proves which check comes first.
    const draw::TVerdict changed = draw::VerifyRecord(record::ParseRecord(replace("\"4271\"", "\"4272\""), path));
    EXPECT_EQ(changed.Message, (pool::TMessage{TMessageKind::VerifySealedFileDiffers, {dir.Path("party/prizes.csv")}}));
    // A resume of a record that does not hold up is refused.
    draw::TDrawSession session(Options());
    // The record itself is unedited here; it is refused because the prize list it was sealed with
    // has changed.
    EXPECT_THROW(session.Resume(path), record::TRecordError);
}

} // namespace
