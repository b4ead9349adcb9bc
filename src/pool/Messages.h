// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pool {

// Everything the program has to tell the presenter, in a box or a line on
// standard error, as a value: platform::Words words it in the presenter's
// language, and Text() in the program's own, Japanese. The comment after each
// kind lists its arguments in order; a "reason" is a message of its own (see
// TMessage::Reasons).
enum class TMessageKind {
    ListIndexOutOfRange,    // index
    FileCannotOpen,         // file
    PrizeListCannotOpen,    // file
    PrizeCountNotWhole,     // file, line
    PrizeBatchNotWhole,     // file, line
    PrizeNameMissing,       // file, line
    PrizeListEmpty,         // file
    RecordUnreadable,       // file
    NotARecord,             // file
    DataFileChanged,        // file
    PrizeListChanged,       // file
    RecordPrizeListMissing, // file
    RecordDataFileMissing,  // file
    NoRecord,               //
    RecordNoHomeFolder,     //
    RecordCannotBeWritten,  // file, the system's reason
    TimerUnavailable,       //
    ResourcesShort,         //
    VerifyFollows,          // draws, voids
    VerifyNoGenerator,      // time the stretch started
    VerifyVoidNotLast,      // void's order, the draw before it
    VerifyNothingToVoid,    // void's order
    VerifyPrizesGone,       // draw's order
    VerifyNothingLeft,      // draw's order
    VerifyLineDiffers,      // draw's order, line drawn, line recorded
    VerifyFieldsDiffer,     // draw's order, line
    VerifyPrizeDiffers,     // draw's order, prize drawn, prize recorded
    BackdropCannotOpen,     // file
    BackdropNotAPicture,    // file
    BackdropTooLarge,       // file, width, height
    BackdropTooLargeToHold, // file
    WaveFormatShort,        //
    WaveFormatUnsupported,  // format tag, bits
    WaveChannelsUnsupported,// channels
    WaveRateUnsupported,    // samples a second
    WaveFormatBroken,       //
    NotAWave,               //
    WaveWithoutFormat,      //
    WaveWithoutSound,       //
    SoundFileTooLarge,      //
    SoundDecodeUnfinished,  //
    SoundDecodedNothing,    //
    NotASoundFile,          //
    SoundFormatNoReader,    //
    SoundFormatUnreadable,  //
    SoundOutputCannotOpen,  //
    SoundOutputCannotWrite, //
    SoundOutputMissing,     //
    SoundCannotPlay,        // reason
    SoundFileCannotPlay,    // file, reason
    SystemReason,           // the system's (or Qt's) own words, already in the presenter's language
    NoDisplay,              // reason
    TwoReasons,             // reason, reason
    WaylandPluginMissing,   // display, quoted
    WaylandUnreachable,     // display, quoted
    XPluginMissing,         //
    XDisplayUnnamed,        //
    XUnreachable,           // display, quoted
    PlatformMissing,        // platform, quoted
    PlatformCannotStart,    // platform, quoted
    UnknownOption,          // option
    OneFileOnly,            //
    ResumeWithVerify,       //
    VoidQuestion,           // the winner's fields
    SoundModuleMissing,     // the system's reason
};
inline constexpr int MessageKinds = static_cast<int>(TMessageKind::SoundModuleMissing) + 1;

struct TMessage {
    TMessageKind Kind = TMessageKind::NoRecord;
    std::vector<std::string> Args; // UTF-8 text, file names byte for byte
    // Messages that fill the places after Args, worded in the same language
    // as this one: why a sound file cannot be played, why no display opened.
    std::vector<TMessage> Reasons {};

    // In Japanese, the program's own language.
    std::string Text() const;
    bool operator==(const TMessage&) const = default;
};

// The Japanese text of a kind, its arguments as %1, %2...: the source text
// its translations are looked up by. The draw summary, which counts, is
// worded by the window from parts of its own.
const char* MessageSource(TMessageKind kind);

// Each %1...%9 replaced by its argument in one pass, so a '%' inside an
// argument (a file name may hold one) is never taken for a place.
std::string FillIn(std::string_view text, const std::vector<std::string>& args);

} // namespace pool
