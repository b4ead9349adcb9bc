<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja">
<context>
    <name>TCommandLine</name>
    <message>
        <source>抽選会のための抽選プログラム</source>
        <translation>Holds a lottery draw in front of an audience</translation>
    </message>
    <message>
        <source>使い方を表示して終了します</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>バージョンを表示して終了します</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>途中で終わった抽選を記録から再開します</source>
        <translation>Take up a draw that stopped half-way again from its record</translation>
    </message>
    <message>
        <source>記録の当選がすべて抽選どおりかを確かめて終了します (画面は使いません)</source>
        <translation>Check that every winner in the record follows from the draw, and exit (needs no display)</translation>
    </message>
    <message>
        <source>抽選の記録を残しません</source>
        <translation>Keep no record of the draw</translation>
    </message>
    <message>
        <source>ライセンス GPLv3+: GNU GPL バージョン 3 またはそれ以降 &lt;https://gnu.org/licenses/gpl.html&gt;
これはフリーソフトウェアです。自由に変更して再配布できます。
法律で認められる範囲で、保証は一切ありません。
</source>
        <translation>License GPLv3+: GNU GPL version 3 or later &lt;https://gnu.org/licenses/gpl.html&gt;
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.
</translation>
    </message>
    <message>
        <source>起動時に読み込むデータ ファイル (省略時は data.csv)。--resume では再開する記録、--verify では確かめる記録 (省略時は最新の記録)、--seal では封印するデータ ファイル</source>
        <translation>data file to load at start (data.csv if omitted); with --resume the record to take up again, with --verify the record to check (the newest record if omitted), with --seal the data file to seal</translation>
    </message>
    <message>
        <source>データ ファイルと賞品リストを封印し、封印と QR コードの画像を作って終了します (画面は使いません)</source>
        <translation>seal the data file and prize list, write the seal&apos;s QR code picture and exit (no display needed)</translation>
    </message>
</context>
<context>
    <name>TCommandRow</name>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>抽選(&amp;S)</source>
        <translation>&amp;Draw</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>メニューバー(&amp;M)</source>
        <translation>&amp;Menu Bar</translation>
    </message>
    <message>
        <source>全画面表示(&amp;F)</source>
        <translation>&amp;Full Screen</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About Tessaran...</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ドラムロール(&amp;R)</source>
        <translation>Drum &amp;Roll</translation>
    </message>
    <message>
        <source>効果音(&amp;S)</source>
        <translation>&amp;Sound Effects</translation>
    </message>
    <message>
        <source>抽選／次へ</source>
        <translation>Draw / Next</translation>
    </message>
    <message>
        <source>ドラムロール</source>
        <translation>Drum Roll</translation>
    </message>
    <message>
        <source>画面を黒く</source>
        <translation>Black Out</translation>
    </message>
    <message>
        <source>画面を戻す</source>
        <translation>Bring Back</translation>
    </message>
    <message>
        <source>取り消し</source>
        <translation>Void</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>A console button&apos;s caption and the key that does the same</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>表示先(&amp;O)</source>
        <translation>Show &amp;On</translation>
    </message>
    <message>
        <source>次の画面へ(&amp;N)</source>
        <translation>&amp;Next Screen</translation>
    </message>
    <message>
        <source>全画面の表示を次の画面へ</source>
        <translation>Move the full-screen stage to the next screen</translation>
    </message>
    <message>
        <source>全画面表示を始める（リモコンの開始ボタン）</source>
        <translation>Start full screen (the remote&apos;s start button)</translation>
    </message>
    <message>
        <source>キー一覧(&amp;K)</source>
        <translation>&amp;Keys</translation>
    </message>
    <message>
        <source>何もしない（抽選は戻せません）</source>
        <translation>Nothing: a draw does not go back</translation>
    </message>
    <message>
        <source>取り消すカードの番号（バッチ表示中、Delete の前に）</source>
        <translation>The number of the card to void (a batch on the stage, before Delete)</translation>
    </message>
</context>
<context>
    <name>TConsoleContents</name>
    <message>
        <source>%1 番目の項目を表示</source>
        <translation>Show field %1</translation>
    </message>
    <message>
        <source>賞品を表示</source>
        <translation>Show the prize</translation>
    </message>
    <message>
        <source>次の当選者を抽選：%1 %2</source>
        <translation>Draw the next winner: %1 %2</translation>
    </message>
    <message>
        <source>次の当選者を抽選</source>
        <translation>Draw the next winner</translation>
    </message>
    <message>
        <source>賞品はすべて出ました</source>
        <translation>All prizes have been given</translation>
    </message>
    <message>
        <source>抽選できる残りがありません</source>
        <translation>No entries left to draw</translation>
    </message>
    <message>
        <source>（取り消し）</source>
        <translation> (void)</translation>
    </message>
    <message>
        <source>賞品：</source>
        <translation>Prize: </translation>
    </message>
    <message>
        <source>%1 行目</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source>直前の当選を取り消しました</source>
        <translation>voided</translation>
    </message>
    <message>
        <source>再開後はまだ抽選していません</source>
        <translation>none since the resume</translation>
    </message>
    <message>
        <source>まだ抽選していません</source>
        <translation>none yet</translation>
    </message>
    <message>
        <source>画面を元に戻す（抽選はしません）</source>
        <translation>Bring the stage back (draws nothing)</translation>
    </message>
    <message numerus="yes">
        <source>残り %n 件</source>
        <translation>
            <numerusform>%n entry left</numerusform>
            <numerusform>%n entries left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>… ほか %1 項目</source>
        <translation>
            <numerusform>… and %1 more field</numerusform>
            <numerusform>… and %1 more fields</numerusform>
        </translation>
    </message>
    <message>
        <source>観客の数字を入力（数字キー、1～40 桁）</source>
        <translation>Type the audience&apos;s number (digit keys, 1 to 40 digits)</translation>
    </message>
    <message>
        <source>観客の数字 %1 で確定</source>
        <translation>Take the audience&apos;s number %1</translation>
    </message>
    <message>
        <source>封印された抽選 %1（観客の数字 %2）</source>
        <translation>Sealed draw %1 (audience&apos;s number %2)</translation>
    </message>
    <message>
        <source>封印された抽選 %1（観客の数字を待っています）</source>
        <translation>Sealed draw %1 (waiting for the audience&apos;s number)</translation>
    </message>
    <message numerus="yes">
        <source>取り消した %n 枚に抽選：%1</source>
        <translation>
            <numerusform>next: the voided card again, %1</numerusform>
            <numerusform>next: the %n voided cards again, %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>次の %n 人を抽選：%1（残り %2 / %3）</source>
        <translation>
            <numerusform>next: %n more of %1, %2 of %3 left</numerusform>
            <numerusform>next: %n more of %1, %2 of %3 left</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 人を一度に抽選：%1</source>
        <translation>
            <numerusform>%n drawn at one press: %1</numerusform>
            <numerusform>%n drawn at one press: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>&#x3000;← Delete で取り消し</source>
        <translation>  ← Delete voids it</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>入力ファイルを選択してください。</source>
        <translation>Choose the data file</translation>
    </message>
    <message>
        <source>CSV ファイル (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>全てのファイル (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
</context>
<context>
    <name>TMessage</name>
    <message>
        <source>%1、%2: すべて記録どおりです</source>
        <translation>%1, %2: all follow from the record</translation>
    </message>
    <message numerus="yes">
        <source>抽選 %n 件</source>
        <translation>
            <numerusform>%n draw</numerusform>
            <numerusform>%n draws</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>取り消し %n 件</source>
        <translation>
            <numerusform>%n void</numerusform>
            <numerusform>%n voids</numerusform>
        </translation>
    </message>
    <message>
        <source>リストのインデックスが範囲を超えています (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>ファイル %1 は開けません</source>
        <translation>The file %1 cannot be opened</translation>
    </message>
    <message>
        <source>賞品リスト %1 は開けません</source>
        <translation>The prize list %1 cannot be opened</translation>
    </message>
    <message>
        <source>賞品リスト %1 の %2 行目の個数は 1 以上の整数ではありません</source>
        <translation>In the prize list %1, the count on line %2 is not a whole number from 1 up</translation>
    </message>
    <message>
        <source>賞品リスト %1 の %2 行目の一度に引く数は 1 以上の整数ではありません</source>
        <translation>In the prize list %1, the number drawn at a press on line %2 is not a whole number from 1 up</translation>
    </message>
    <message>
        <source>賞品リスト %1 の %2 行目に賞品名がありません</source>
        <translation>In the prize list %1, line %2 has no prize</translation>
    </message>
    <message>
        <source>賞品リスト %1 に賞品がありません</source>
        <translation>The prize list %1 has no prizes</translation>
    </message>
    <message>
        <source>記録ファイル %1 は読めません</source>
        <translation>The record %1 cannot be read</translation>
    </message>
    <message>
        <source>ファイル %1 は抽選の記録ではありません</source>
        <translation>The file %1 is not a draw record</translation>
    </message>
    <message>
        <source>データファイル %1 は記録の後で変更されています</source>
        <translation>The data file %1 has changed since the record was made</translation>
    </message>
    <message>
        <source>賞品リスト %1 は記録の後で変更されています</source>
        <translation>The prize list %1 has changed since the record was made</translation>
    </message>
    <message>
        <source>記録にある賞品リスト %1 は開けません</source>
        <translation>The prize list %1 that the record names cannot be opened</translation>
    </message>
    <message>
        <source>記録にあるデータファイル %1 は開けません</source>
        <translation>The data file %1 that the record names cannot be opened</translation>
    </message>
    <message>
        <source>再開できる抽選の記録がありません</source>
        <translation>There is no draw record to resume</translation>
    </message>
    <message>
        <source>抽選の記録を書き込めません (ホーム フォルダーがありません)。この読み込みの抽選は記録されません</source>
        <translation>The draw record cannot be written (there is no home folder). The draws of this load go unrecorded</translation>
    </message>
    <message>
        <source>抽選の記録を書き込めません (%1: %2)。この読み込みの抽選は記録されません</source>
        <translation>The draw record cannot be written (%1: %2). The draws of this load go unrecorded</translation>
    </message>
    <message>
        <source>タイマーを取得できません</source>
        <translation>No timer can be had from the system</translation>
    </message>
    <message>
        <source>システム リソースが足りません</source>
        <translation>Not enough system resources</translation>
    </message>
    <message>
        <source>記録の %1 からの抽選には乱数の状態がなく、確かめられません</source>
        <translation>The draws from %1 in the record have no generator state and cannot be checked</translation>
    </message>
    <message>
        <source>取り消し void %1 は記録どおりではありません: そこで取り消せるのは直前の抽選 %2 番だけです</source>
        <translation>Void %1 does not follow from the record: only draw %2, the one just before, could be voided there</translation>
    </message>
    <message>
        <source>取り消し void %1 は記録どおりではありません: そこで取り消せる抽選がありません</source>
        <translation>Void %1 does not follow from the record: there is no draw to void there</translation>
    </message>
    <message>
        <source>抽選 %1 番は記録どおりではありません: 賞品はその前にすべて出ています</source>
        <translation>Draw %1 does not follow from the record: every prize was given before it</translation>
    </message>
    <message>
        <source>抽選 %1 番は記録どおりではありません: 引ける項目が残っていません</source>
        <translation>Draw %1 does not follow from the record: no entry is left to draw</translation>
    </message>
    <message>
        <source>抽選 %1 番は記録どおりではありません: 抽選では %2 行目、記録では %3 行目です</source>
        <translation>Draw %1 does not follow from the record: the draw gives line %2, the record says line %3</translation>
    </message>
    <message>
        <source>抽選 %1 番は記録どおりではありません: 項目が %2 行目のものと違います</source>
        <translation>Draw %1 does not follow from the record: its fields differ from those of line %2</translation>
    </message>
    <message>
        <source>抽選 %1 番は記録どおりではありません: 抽選では「%2」、記録では「%3」です</source>
        <translation>Draw %1 does not follow from the record: the draw gives “%2”, the record says “%3”</translation>
    </message>
    <message>
        <source>背景画像 %1 は開けません</source>
        <translation>The backdrop picture %1 cannot be opened</translation>
    </message>
    <message>
        <source>背景画像 %1 は画像として読めません</source>
        <translation>The backdrop picture %1 cannot be read as a picture</translation>
    </message>
    <message>
        <source>背景画像 %1 は大きすぎます (%2 × %3 ピクセル。一辺 16384 ピクセル、256 MB まで)</source>
        <translation>The backdrop picture %1 is too large (%2 × %3 pixels; at most 16384 pixels a side and 256 MB)</translation>
    </message>
    <message>
        <source>背景画像 %1 は大きすぎます</source>
        <translation>The backdrop picture %1 is too large</translation>
    </message>
    <message>
        <source>WAVE の fmt チャンクが短すぎます</source>
        <translation>the WAVE file’s fmt chunk is too short</translation>
    </message>
    <message>
        <source>対応していない WAVE の形式です (形式 %1、%2 ビット)</source>
        <translation>a WAVE format that is not supported (format %1, %2 bits)</translation>
    </message>
    <message>
        <source>チャンネル数 %1 の WAVE には対応していません</source>
        <translation>WAVE files with %1 channels are not supported</translation>
    </message>
    <message>
        <source>標本化周波数 %1 Hz の WAVE には対応していません</source>
        <translation>WAVE files sampled at %1 Hz are not supported</translation>
    </message>
    <message>
        <source>WAVE の fmt チャンクが壊れています</source>
        <translation>the WAVE file’s fmt chunk is broken</translation>
    </message>
    <message>
        <source>WAVE ファイルではありません</source>
        <translation>not a WAVE file</translation>
    </message>
    <message>
        <source>WAVE に fmt チャンクがありません</source>
        <translation>the WAVE file has no fmt chunk</translation>
    </message>
    <message>
        <source>WAVE に音のデータがありません</source>
        <translation>the WAVE file holds no sound</translation>
    </message>
    <message>
        <source>大きすぎます</source>
        <translation>too large</translation>
    </message>
    <message>
        <source>効果音の部品を読み込めません (%1)。音は鳴らさずに続けます</source>
        <translation>The sound effects module cannot be loaded (%1). Going on without sound</translation>
    </message>
    <message>
        <source>読み終わりませんでした</source>
        <translation>reading did not finish</translation>
    </message>
    <message>
        <source>音のデータがありません</source>
        <translation>no sound in it</translation>
    </message>
    <message>
        <source>音のファイルとして読めません</source>
        <translation>cannot be read as a sound file</translation>
    </message>
    <message>
        <source>この形式を読む仕組みがありません</source>
        <translation>nothing here can read this format</translation>
    </message>
    <message>
        <source>音の形式が読めません</source>
        <translation>the sound’s format cannot be read</translation>
    </message>
    <message>
        <source>音声の出力を開けません</source>
        <translation>the sound output cannot be opened</translation>
    </message>
    <message>
        <source>音声の出力に書き込めません</source>
        <translation>the sound output cannot be written to</translation>
    </message>
    <message>
        <source>音声の出力先がありません</source>
        <translation>there is no sound output</translation>
    </message>
    <message>
        <source>効果音を鳴らせません (%1)。音は鳴らさずに続けます</source>
        <translation>Sound effects cannot be played (%1). Going on without sound</translation>
    </message>
    <message>
        <source>効果音のファイルを読めません: %1 (%2)。この音は鳴りません</source>
        <translation>Cannot read the sound file %1 (%2). That sound will not play</translation>
    </message>
    <message>
        <source>画面を開けません: %1</source>
        <translation>cannot open a window: %1</translation>
    </message>
    <message>
        <source>%1。%2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Wayland ディスプレイ %1 に接続する Qt のプラグインがありません（パッケージ qt6-wayland）</source>
        <translation>Qt has no plugin to reach the Wayland display %1 (package qt6-wayland)</translation>
    </message>
    <message>
        <source>Wayland ディスプレイ %1 に接続できません</source>
        <translation>cannot reach the Wayland display %1</translation>
    </message>
    <message>
        <source>X ディスプレイに接続する Qt のプラグインがありません（パッケージ qt6-base の xcb）</source>
        <translation>Qt has no plugin to reach an X display (xcb, in package qt6-base)</translation>
    </message>
    <message>
        <source>X ディスプレイが指定されていません（DISPLAY が空です）</source>
        <translation>no X display is named (DISPLAY is empty)</translation>
    </message>
    <message>
        <source>X ディスプレイ %1 に接続できません</source>
        <translation>cannot reach the X display %1</translation>
    </message>
    <message>
        <source>Qt のプラットフォーム %1 がありません</source>
        <translation>Qt has no platform %1</translation>
    </message>
    <message>
        <source>Qt のプラットフォーム %1 を開始できません</source>
        <translation>Qt&apos;s platform %1 cannot start</translation>
    </message>
    <message>
        <source>オプション %1 は使えません</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>ファイルは一つだけ指定してください</source>
        <translation>give only one file</translation>
    </message>
    <message>
        <source>--resume と --verify は同時に使えません</source>
        <translation>--resume and --verify cannot be used together</translation>
    </message>
    <message>
        <source>最後に引いた当選者を取り消しますか？
%1</source>
        <translation>Void the last winner drawn?
%1</translation>
    </message>
    <message>
        <source>封印を書き込めません (%1: %2)</source>
        <translation>Cannot write the seal (%1: %2)</translation>
    </message>
    <message>
        <source>封印を書き込めません (ホーム フォルダーがありません)</source>
        <translation>Cannot write the seal (there is no home folder)</translation>
    </message>
    <message>
        <source>封印の秘密を作る乱数を得られません</source>
        <translation>Cannot get random bytes for the seal&apos;s secret</translation>
    </message>
    <message>
        <source>封印の秘密 %1 がありません。封印なしで抽選します</source>
        <translation>The seal&apos;s secret %1 is missing. The draw goes on without a seal</translation>
    </message>
    <message>
        <source>封印の秘密 %1 は読めません。封印なしで抽選します</source>
        <translation>The seal&apos;s secret %1 cannot be read. The draw goes on without a seal</translation>
    </message>
    <message>
        <source>封印の秘密 %1 はほかの人も読めるため使えません。封印なしで抽選します</source>
        <translation>The seal&apos;s secret %1 is readable by others and is not used. The draw goes on without a seal</translation>
    </message>
    <message>
        <source>封印の秘密 %1 の長さが違います (%2 バイト、32 バイトのはずです)。封印なしで抽選します</source>
        <translation>The seal&apos;s secret %1 has the wrong length (%2 bytes instead of 32). The draw goes on without a seal</translation>
    </message>
    <message>
        <source>ファイル %1 は封印の後で変更されています。封印なしで抽選します</source>
        <translation>File %1 has changed since it was sealed. The draw goes on without a seal</translation>
    </message>
    <message>
        <source>封印 %1
読み上げ用 %2
QR コード %3</source>
        <translation>Seal %1
To read aloud %2
QR code %3</translation>
    </message>
    <message>
        <source>ファイル %1 は封印したときのものではありません</source>
        <translation>File %1 is not the one that was sealed</translation>
    </message>
    <message>
        <source>記録の秘密では封印が開きません</source>
        <translation>The record&apos;s secret does not open the seal</translation>
    </message>
    <message>
        <source>最初の乱数の状態が秘密と観客の数字 %1 から求めたものではありません</source>
        <translation>The first generator state does not follow from the secret and the audience&apos;s number %1</translation>
    </message>
    <message>
        <source>記録の %1 からの抽選は乱数を選び直しています</source>
        <translation>The draws from %1 in the record were seeded afresh</translation>
    </message>
    <message>
        <source>封印 %1、観客の数字 %2</source>
        <translation>Seal %1, audience&apos;s number %2</translation>
    </message>
    <message>
        <source>%1 と %2 は同時に使えません</source>
        <translation>%1 and %2 cannot be used together</translation>
    </message>
</context>
<context>
    <name>TPresentationMode</name>
    <message>
        <source>抽選を全画面で表示中</source>
        <translation>Showing a lottery draw full screen</translation>
    </message>
</context>
<context>
    <name>TScreenMenu</name>
    <message>
        <source>ウィンドウのある画面</source>
        <translation>The Window&apos;s Own Screen</translation>
    </message>
</context>
<context>
    <name>console::TConsoleWindow</name>
    <message>
        <source>Tessaran 司会者画面</source>
        <translation>Tessaran presenter’s console</translation>
    </message>
    <message>
        <source>次の操作</source>
        <translation>Next press</translation>
    </message>
    <message>
        <source>賞品の残り</source>
        <translation>Prizes left</translation>
    </message>
    <message>
        <source>当選者（新しい順）</source>
        <translation>Winners (newest first)</translation>
    </message>
    <message>
        <source>最後に引いた当選者：%1</source>
        <translation>Last winner drawn: %1</translation>
    </message>
    <message>
        <source>&#x3000;（未表示）</source>
        <translation>  (not shown yet)</translation>
    </message>
    <message>
        <source>&#x3000;（画面に出ません）</source>
        <translation>  (never shown)</translation>
    </message>
    <message>
        <source>%1&#x3000;残り %2 / %3</source>
        <translation>%1  %2 of %3 left</translation>
    </message>
    <message>
        <source>時刻 %1&#x3000;&#x3000;読み込みから %2</source>
        <translation>Time %1    since the load %2</translation>
    </message>
</context>
<context>
    <name>console::TKeysHelp</name>
    <message>
        <source>キー一覧</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>次のキーで閉じます</source>
        <translation>The next key closes this</translation>
    </message>
    <message>
        <source>どのキーでも閉じます</source>
        <translation>Any key closes this</translation>
    </message>
</context>
<context>
    <name>presentation::TRevealSequence</name>
    <message>
        <source>封印</source>
        <translation>Seal</translation>
    </message>
    <message>
        <source>観客の数字</source>
        <translation>Audience&apos;s number</translation>
    </message>
</context>
</TS>
