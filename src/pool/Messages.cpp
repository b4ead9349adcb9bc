// SPDX-FileCopyrightText: 2026 Tessaran developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pool/Messages.h"

#include <iterator>

// Qt's translation tools find the texts by this mark in the sources; this
// library links no Qt, so the mark is spelt here.
#define QT_TRANSLATE_NOOP(context, text) text

namespace pool {

namespace {

// In the order of TMessageKind; the context is the one the window looks them up in.
const char* const Sources[] = {
    QT_TRANSLATE_NOOP("TMessage", "リストのインデックスが範囲を超えています (%1)"),
    QT_TRANSLATE_NOOP("TMessage", "ファイル %1 は開けません"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 は開けません"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 の %2 行目の個数は 1 以上の整数ではありません"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 の %2 行目の一度に引く数は 1 以上の整数ではありません"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 の %2 行目に賞品名がありません"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 に賞品がありません"),
    QT_TRANSLATE_NOOP("TMessage", "記録ファイル %1 は読めません"),
    QT_TRANSLATE_NOOP("TMessage", "ファイル %1 は抽選の記録ではありません"),
    QT_TRANSLATE_NOOP("TMessage", "データファイル %1 は記録の後で変更されています"),
    QT_TRANSLATE_NOOP("TMessage", "賞品リスト %1 は記録の後で変更されています"),
    QT_TRANSLATE_NOOP("TMessage", "記録にある賞品リスト %1 は開けません"),
    QT_TRANSLATE_NOOP("TMessage", "記録にあるデータファイル %1 は開けません"),
    QT_TRANSLATE_NOOP("TMessage", "再開できる抽選の記録がありません"),
    QT_TRANSLATE_NOOP("TMessage", "抽選の記録を書き込めません (ホーム フォルダーがありません)。この読み込みの抽選は記録されません"),
    QT_TRANSLATE_NOOP("TMessage", "抽選の記録を書き込めません (%1: %2)。この読み込みの抽選は記録されません"),
    QT_TRANSLATE_NOOP("TMessage", "タイマーを取得できません"),
    QT_TRANSLATE_NOOP("TMessage", "システム リソースが足りません"),
    // Worded from counted parts by the window; this is what they make in Japanese.
    "抽選 %1 件、取り消し %2 件: すべて記録どおりです",
    QT_TRANSLATE_NOOP("TMessage", "記録の %1 からの抽選には乱数の状態がなく、確かめられません"),
    QT_TRANSLATE_NOOP("TMessage", "取り消し void %1 は記録どおりではありません: そこで取り消せるのは直前の抽選 %2 番だけです"),
    QT_TRANSLATE_NOOP("TMessage", "取り消し void %1 は記録どおりではありません: そこで取り消せる抽選がありません"),
    QT_TRANSLATE_NOOP("TMessage", "抽選 %1 番は記録どおりではありません: 賞品はその前にすべて出ています"),
    QT_TRANSLATE_NOOP("TMessage", "抽選 %1 番は記録どおりではありません: 引ける項目が残っていません"),
    QT_TRANSLATE_NOOP("TMessage", "抽選 %1 番は記録どおりではありません: 抽選では %2 行目、記録では %3 行目です"),
    QT_TRANSLATE_NOOP("TMessage", "抽選 %1 番は記録どおりではありません: 項目が %2 行目のものと違います"),
    QT_TRANSLATE_NOOP("TMessage", "抽選 %1 番は記録どおりではありません: 抽選では「%2」、記録では「%3」です"),
    QT_TRANSLATE_NOOP("TMessage", "背景画像 %1 は開けません"),
    QT_TRANSLATE_NOOP("TMessage", "背景画像 %1 は画像として読めません"),
    QT_TRANSLATE_NOOP("TMessage", "背景画像 %1 は大きすぎます (%2 × %3 ピクセル。一辺 16384 ピクセル、256 MB まで)"),
    QT_TRANSLATE_NOOP("TMessage", "背景画像 %1 は大きすぎます"),
    QT_TRANSLATE_NOOP("TMessage", "WAVE の fmt チャンクが短すぎます"),
    QT_TRANSLATE_NOOP("TMessage", "対応していない WAVE の形式です (形式 %1、%2 ビット)"),
    QT_TRANSLATE_NOOP("TMessage", "チャンネル数 %1 の WAVE には対応していません"),
    QT_TRANSLATE_NOOP("TMessage", "標本化周波数 %1 Hz の WAVE には対応していません"),
    QT_TRANSLATE_NOOP("TMessage", "WAVE の fmt チャンクが壊れています"),
    QT_TRANSLATE_NOOP("TMessage", "WAVE ファイルではありません"),
    QT_TRANSLATE_NOOP("TMessage", "WAVE に fmt チャンクがありません"),
    QT_TRANSLATE_NOOP("TMessage", "WAVE に音のデータがありません"),
    QT_TRANSLATE_NOOP("TMessage", "大きすぎます"),
    QT_TRANSLATE_NOOP("TMessage", "読み終わりませんでした"),
    QT_TRANSLATE_NOOP("TMessage", "音のデータがありません"),
    QT_TRANSLATE_NOOP("TMessage", "音のファイルとして読めません"),
    QT_TRANSLATE_NOOP("TMessage", "この形式を読む仕組みがありません"),
    QT_TRANSLATE_NOOP("TMessage", "音の形式が読めません"),
    QT_TRANSLATE_NOOP("TMessage", "音声の出力を開けません"),
    QT_TRANSLATE_NOOP("TMessage", "音声の出力に書き込めません"),
    QT_TRANSLATE_NOOP("TMessage", "音声の出力先がありません"),
    QT_TRANSLATE_NOOP("TMessage", "効果音を鳴らせません (%1)。音は鳴らさずに続けます"),
    QT_TRANSLATE_NOOP("TMessage", "効果音のファイルを読めません: %1 (%2)。この音は鳴りません"),
    // The reason as the system (or Qt) words it.
    "%1",
    QT_TRANSLATE_NOOP("TMessage", "画面を開けません: %1"),
    QT_TRANSLATE_NOOP("TMessage", "%1。%2"),
    QT_TRANSLATE_NOOP("TMessage", "Wayland ディスプレイ %1 に接続する Qt のプラグインがありません（パッケージ qt6-wayland）"),
    QT_TRANSLATE_NOOP("TMessage", "Wayland ディスプレイ %1 に接続できません"),
    QT_TRANSLATE_NOOP("TMessage", "X ディスプレイに接続する Qt のプラグインがありません（パッケージ qt6-base の xcb）"),
    QT_TRANSLATE_NOOP("TMessage", "X ディスプレイが指定されていません（DISPLAY が空です）"),
    QT_TRANSLATE_NOOP("TMessage", "X ディスプレイ %1 に接続できません"),
    QT_TRANSLATE_NOOP("TMessage", "Qt のプラットフォーム %1 がありません"),
    QT_TRANSLATE_NOOP("TMessage", "Qt のプラットフォーム %1 を開始できません"),
    QT_TRANSLATE_NOOP("TMessage", "オプション %1 は使えません"),
    QT_TRANSLATE_NOOP("TMessage", "ファイルは一つだけ指定してください"),
    QT_TRANSLATE_NOOP("TMessage", "--resume と --verify は同時に使えません"),
    QT_TRANSLATE_NOOP("TMessage", "最後に引いた当選者を取り消しますか？\n%1"),
    QT_TRANSLATE_NOOP("TMessage", "効果音の部品を読み込めません (%1)。音は鳴らさずに続けます"),
};
// The array takes its length from the texts listed, so a missing or extra one stops the build
// here. Two texts in swapped places keep the count and still compile, so a new kind needs its text
// at the same position as in the enumeration.
static_assert(std::size(Sources) == MessageKinds, "a text for every kind of message");

} // namespace

// The kind's numeric value is the index into the table, with no range check, so it must be below
// MessageKinds. The result is a string literal with its %1 marks still unfilled; it lives as long
// as the program and is not to be freed.
const char* MessageSource(TMessageKind kind)
{
    return Sources[static_cast<int>(kind)];
}

// Words the message in Japanese, reasons included: each reason is a message itself and is worded
// by the same method first, however deep they nest. Reasons are numbered on from the arguments, so
// with one argument and one reason the argument fills %1 and the reason %2.
std::string TMessage::Text() const
{
    // A copy, because the reasons are appended to it and the message itself must not change.
    std::vector<std::string> all = Args;
    for (const TMessage& reason : Reasons)
        all.push_back(reason.Text());
    return FillIn(MessageSource(Kind), all);
}

// Fills the marks in one pass over the template. Inserted text is not scanned again, so a file
// name containing "%2" comes out as it is. Going byte by byte is sound in UTF-8, where a % byte is
// never part of a longer character.
std::string FillIn(std::string_view text, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // '1' gives 0, the first argument. A character below '1' goes negative and wraps to a huge
        // value, so "%0" fails the test below; a % at the very end gets args.size(), which fails
        // it too.
        const std::size_t place = i + 1 < text.size() ? static_cast<std::size_t>(text[i + 1] - '1') : args.size();
        // A mark is one digit: "%10" is %1 followed by a 0. The limit of 9 matters once there are
        // ten arguments, when ':' (place 9) would otherwise pass as a digit. A mark without an
        // argument, such as %3 with two given, stays in the text.
        if (text[i] == '%' && place < args.size() && place < 9) {
            out += args[place];
            // Steps onto the digit; the loop's own increment then passes it.
            ++i;
        } else {
            // A % that opens no mark is copied alone and the next byte is looked at afresh, so
            // doubling does not escape: "%%1" with the argument "a" gives "%a".
            out += text[i];
        }
    }
    return out;
}

} // namespace pool
