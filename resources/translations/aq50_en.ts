<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>CommandTable</name>
    <message>
        <source>グラフを開く(&amp;T)</source>
        <translation>Open &amp;Graph</translation>
    </message>
    <message>
        <source>グラフを開く</source>
        <translation>Open Graph</translation>
    </message>
    <message>
        <source>ファイル名とフォルダの設定(&amp;F)...</source>
        <translation>&amp;File Names and Folders...</translation>
    </message>
    <message>
        <source>ファイル名とフォルダの設定</source>
        <translation>File Names and Folders</translation>
    </message>
    <message>
        <source>終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>大きいアイコン(&amp;L)</source>
        <translation>&amp;Large Icons</translation>
    </message>
    <message>
        <source>大きいアイコン</source>
        <translation>Large Icons</translation>
    </message>
    <message>
        <source>小さいアイコン(&amp;S)</source>
        <translation>&amp;Small Icons</translation>
    </message>
    <message>
        <source>小さいアイコン</source>
        <translation>Small Icons</translation>
    </message>
    <message>
        <source>表示の切り替え</source>
        <translation>Switch View</translation>
    </message>
    <message>
        <source>記録データ吸い上げ タブ(&amp;G)</source>
        <translation>&amp;Download Tab</translation>
    </message>
    <message>
        <source>記録データ吸い上げ タブ</source>
        <translation>Download Tab</translation>
    </message>
    <message>
        <source>記録スタート タブ(&amp;R)</source>
        <translation>Start &amp;Recording Tab</translation>
    </message>
    <message>
        <source>記録スタート タブ</source>
        <translation>Start Recording Tab</translation>
    </message>
    <message>
        <source>現在値モニタ(&amp;M)...</source>
        <translation>Current Value &amp;Monitor...</translation>
    </message>
    <message>
        <source>現在値モニタ...</source>
        <translation>Current Value Monitor...</translation>
    </message>
    <message>
        <source>現在値モニタ</source>
        <translation>Current Value Monitor</translation>
    </message>
    <message>
        <source>AQ-50の検索(&amp;F)</source>
        <translation>&amp;Find AQ-50 Loggers</translation>
    </message>
    <message>
        <source>AQ-50の検索</source>
        <translation>Find AQ-50 Loggers</translation>
    </message>
    <message>
        <source>機器名の設定(&amp;N)...</source>
        <translation>Device &amp;Names...</translation>
    </message>
    <message>
        <source>機器名の設定</source>
        <translation>Device Names</translation>
    </message>
    <message>
        <source>液晶表示設定(&amp;L)...</source>
        <translation>&amp;LCD Display...</translation>
    </message>
    <message>
        <source>液晶表示設定...</source>
        <translation>LCD Display...</translation>
    </message>
    <message>
        <source>液晶表示設定</source>
        <translation>LCD Display</translation>
    </message>
    <message>
        <source>気圧補正(&amp;P)...</source>
        <translation>Air &amp;Pressure Correction...</translation>
    </message>
    <message>
        <source>気圧補正</source>
        <translation>Air Pressure Correction</translation>
    </message>
    <message>
        <source>オートキャリブレーション設定(&amp;C)...</source>
        <translation>Auto &amp;Calibration...</translation>
    </message>
    <message>
        <source>オートキャリブレーション設定</source>
        <translation>Auto Calibration</translation>
    </message>
    <message>
        <source>アジャストメント(&amp;A)...</source>
        <translation>&amp;Adjustment...</translation>
    </message>
    <message>
        <source>アジャストメント...</source>
        <translation>Adjustment...</translation>
    </message>
    <message>
        <source>アジャストメント</source>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>アプリケーション設定(&amp;S)...</source>
        <translation>Application &amp;Settings...</translation>
    </message>
    <message>
        <source>アプリケーション設定</source>
        <translation>Application Settings</translation>
    </message>
    <message>
        <source>トピックの検索(&amp;H)</source>
        <translation>&amp;Help Topics</translation>
    </message>
    <message>
        <source>トピックの検索</source>
        <translation>Help Topics</translation>
    </message>
    <message>
        <source>機器を認識しないときは(&amp;U)</source>
        <translation>If the Logger Is &amp;Unrecognised</translation>
    </message>
    <message>
        <source>機器を認識しないときは</source>
        <translation>If the Logger Is Unrecognised</translation>
    </message>
    <message>
        <source>ユーザ登録・サポート(&amp;S)</source>
        <translation>Registration and &amp;Support</translation>
    </message>
    <message>
        <source>ユーザ登録・サポート</source>
        <translation>Registration and Support</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>記録データ吸い上げ</source>
        <translation>Download Recorded Data</translation>
    </message>
    <message>
        <source>表示されているファイル名をグラフで開く</source>
        <translation>Open the Shown File in the Graph</translation>
    </message>
    <message>
        <source>記録開始</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>記録停止</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>設定値受信</source>
        <translation>Read Settings</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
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
        <source>通信(&amp;C)</source>
        <translation>&amp;Communication</translation>
    </message>
    <message>
        <source>設定(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
</context>
<context>
    <name>GraphTool</name>
    <message>
        <source>月</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>火</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>水</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>木</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>金</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>土</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>ファイルを読み込めません。</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>データファイル (.thc) ではありません。</source>
        <translation>This is not a data file (.thc).</translation>
    </message>
    <message>
        <source>このプログラムより新しい形式のデータファイルです。新しいバージョンのプログラムで開いてください。</source>
        <translation>This data file has a newer format than this program. Open it with a newer version of the program.</translation>
    </message>
    <message>
        <source>データファイルが途中で切れています (不完全なファイルです)。</source>
        <translation>The data file ends early (the file is incomplete).</translation>
    </message>
    <message>
        <source>データファイルが壊れています。</source>
        <translation>The data file is damaged.</translation>
    </message>
    <message>
        <source>データファイルの形式が正しくありません。</source>
        <translation>The data file's format is not valid.</translation>
    </message>
    <message>
        <source>名前や単位が長すぎるか、記録の時刻が表示できる範囲 (1900年～9999年) を超えています。</source>
        <translation>A name or unit is too long, or a record's time lies outside the range that can be shown (1900 to 9999).</translation>
    </message>
    <message>
        <source>表示できるチャンネル (CO2、温度、湿度) がありません。</source>
        <translation>There is no channel that can be shown (CO2, temperature, humidity).</translation>
    </message>
    <message>
        <source>ファイルを開けませんでした。
%1

%2%3</source>
        <translation>The file could not be opened.
%1

%2%3</translation>
    </message>
    <message>
        <source>ファイルを開けませんでした。
%1

%2</source>
        <translation>The file could not be opened.
%1

%2</translation>
    </message>
    <message>
        <source>フォルダを開けませんでした。
%1

%2</source>
        <translation>The folder could not be opened.
%1

%2</translation>
    </message>
    <message>
        <source>読み込めるデータファイル (.thc) がありません。</source>
        <translation>There is no readable data file (.thc).</translation>
    </message>
    <message>
        <source>CO2・温度・湿度 記録レポート</source>
        <translation>CO2, Temperature and Humidity Recording Report</translation>
    </message>
    <message>
        <source>統計 (%1)</source>
        <translation>Statistics (%1)</translation>
    </message>
    <message>
        <source>日ごとの最小・平均・最大とヒートマップ</source>
        <translation>Daily Minimum, Mean and Maximum, and Heat Map</translation>
    </message>
    <message>
        <source>期間: %1</source>
        <translation>Period: %1</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>記録数</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>欠測</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>最小</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>最大</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>平均</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>上限超過時間</source>
        <translation>Time above upper limit</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Lower limit</translation>
    </message>
    <message>
        <source>下限未満時間</source>
        <translation>Time below lower limit</translation>
    </message>
    <message>
        <source>ロガー: %1    ファイル: %2</source>
        <translation>Logger: %1    File: %2</translation>
    </message>
    <message>
        <source>    記録間隔: %1 秒</source>
        <translation>    Recording interval: %1 s</translation>
    </message>
    <message>
        <source>作成: %1</source>
        <translation>Created: %1</translation>
    </message>
    <message>
        <source>%1  (平均 ppm, 曜日 × 時刻)</source>
        <translation>%1  (mean ppm, weekday × hour)</translation>
    </message>
    <message>
        <source>ヒートマップは 3 日より長い範囲で表示されます。</source>
        <translation>The heat map is shown for ranges longer than 3 days.</translation>
    </message>
    <message>
        <source>CO2 のチャンネルがありません。</source>
        <translation>There is no CO2 channel.</translation>
    </message>
</context>
<context>
    <name>StringTable</name>
    <message>
        <source>通信に失敗しました。</source>
        <comment>kTextCommunicationFailed</comment>
        <translation>Communication failed.</translation>
    </message>
    <message>
        <source>別の処理が通信中のため、通信できませんでした。 もう一度実行してください。</source>
        <comment>kTextBusy</comment>
        <translation>Another task is talking to the loggers, so this could not communicate. Please try again.</translation>
    </message>
    <message>
        <source>以下のデータロガーとの通信がエラーです。

</source>
        <comment>kTextReportIntro</comment>
        <translation>Communication with the following data loggers failed.

</translation>
    </message>
    <message>
        <source>通信もしくは設定に失敗しました。</source>
        <comment>kTextReportHead</comment>
        <translation>Communication or setting failed.</translation>
    </message>
    <message>
        <source>現在記録中のため設定できません。

記録停止後、再度設定や記録開始をしてください。</source>
        <comment>kTextRecordingRefused</comment>
        <translation>The logger is recording and cannot be set.

Stop the recording, then set it or start recording again.</translation>
    </message>
    <message>
        <source>データロガーは接続されていません。</source>
        <comment>kTextNoLoggerConnected</comment>
        <translation>No data logger is connected.</translation>
    </message>
    <message>
        <source>タイマーの作成に失敗しました。現在値モニタは動作しません。</source>
        <comment>kTextTimerFailed</comment>
        <translation>The timer could not be created. The current value monitor will not work.</translation>
    </message>
    <message>
        <source>吸い上げ時間指定は1～99999までの値を入力して下さい。</source>
        <comment>kTextHoursOutOfRange</comment>
        <translation>Enter a download period from 1 to 99999 hours.</translation>
    </message>
    <message>
        <source>データを吸い上げる機器を選択してください。</source>
        <comment>kTextSelectLoggers</comment>
        <translation>Select the loggers to download from.</translation>
    </message>
    <message>
        <source>記録データの吸い上げが終了しました。</source>
        <comment>kTextDownloadDone</comment>
        <translation>The recorded data have been downloaded.</translation>
    </message>
    <message>
        <source>データ吸い上げはキャンセルされました。</source>
        <comment>kTextDownloadCancelled</comment>
        <translation>The download was cancelled.</translation>
    </message>
    <message>
        <source>ファイルの保存に失敗しました。</source>
        <comment>kTextSaveFailed</comment>
        <translation>The file could not be saved.</translation>
    </message>
    <message>
        <source>ファイルが作成できなかったのでグラフは開けません。
以下の原因が考えられます。

１：ファイル保存フォルダにアクセス権がない。
（アドミニ権限が無いアカウントで実行している場合
権限のあるアカウントで保存先フォルダにアクセス権を与えてください。
ネット管理者の方がいる場合は、その方に権限を与えてもらってください。）

２：保存先ディスクの空き容量がない。
(保存先ドライブを変更してみてください。)</source>
        <comment>kTextNoFileNoGraph</comment>
        <translation>The file could not be created, so the graph cannot be opened.
Possible causes:

1: You have no write access to the save folder.
(If your account has no administrator rights,
give it access to the save folder from an account that has them,
or ask your administrator to do so.)

2: The disk of the save folder is full.
(Try another drive.)</translation>
    </message>
    <message>
        <source>Tavlo Data (*.thc)|*.thc||</source>
        <comment>kTextSaveFilter</comment>
        <translation>Tavlo Data (*.thc)|*.thc||</translation>
    </message>
    <message>
        <source>機器名</source>
        <comment>kTextFolderColumnName</comment>
        <translation>Device name</translation>
    </message>
    <message>
        <source>フォルダ</source>
        <comment>kTextFolderColumnFolder</comment>
        <translation>Folder</translation>
    </message>
    <message>
        <source>内部ID</source>
        <comment>kTextFolderColumnId</comment>
        <translation>Internal ID</translation>
    </message>
    <message>
        <source>フォルダ名が長すぎます。</source>
        <comment>kTextFolderTooLong</comment>
        <translation>The folder name is too long.</translation>
    </message>
    <message>
        <source>設定する機器を選択してください。</source>
        <comment>kTextSelectFolderRows</comment>
        <translation>Select the loggers to set.</translation>
    </message>
    <message>
        <source>DeviceName</source>
        <comment>kTextExampleDeviceName</comment>
        <translation>DeviceName</translation>
    </message>
    <message>
        <source>グラフが起動できませんでした。</source>
        <comment>kTextGraphNotStarted</comment>
        <translation>The graph viewer could not be started.</translation>
    </message>
    <message>
        <source>グラフが開けませんでした。
スタートメニューより起動してください。</source>
        <comment>kTextGraphNotOpened</comment>
        <translation>The graph could not be opened.
Start the graph viewer from the applications menu.</translation>
    </message>
    <message>
        <source>ﾌﾟﾛﾊﾟﾃｨ ｼｰﾄ</source>
        <comment>kTextFrameTitle</comment>
        <translation>Property Sheet</translation>
    </message>
    <message>
        <source>データ吸い上げ中のため、終了できません。</source>
        <comment>kTextCannotExit</comment>
        <translation>A download is running; the program cannot exit now.</translation>
    </message>
    <message>
        <source>Mail Icon</source>
        <comment>kTextPaneMailIcon</comment>
        <translation>Mail Icon</translation>
    </message>
    <message>
        <source>Mail Status</source>
        <comment>kTextPaneMailStatus</comment>
        <translation>Mail Status</translation>
    </message>
    <message>
        <source>Mon Icon</source>
        <comment>kTextPaneMonitorIcon</comment>
        <translation>Mon Icon</translation>
    </message>
    <message>
        <source>設定する機器を選択してください。</source>
        <comment>kTextSelectToSet</comment>
        <translation>Select the loggers to set.</translation>
    </message>
    <message>
        <source>複数の機器が選択されています。
設定を行うと、これらの機器は同じ設定になります。

続行しますか？</source>
        <comment>kTextManySelected</comment>
        <translation>Several loggers are selected.
They will all get the same settings.

Continue?</translation>
    </message>
    <message>
        <source>モニタする機器を選択してください。</source>
        <comment>kTextSelectToMonitor</comment>
        <translation>Select the logger to monitor.</translation>
    </message>
    <message>
        <source>設定する機器を1台のみ選択してください。</source>
        <comment>kTextSelectOneToSet</comment>
        <translation>Select exactly one logger to set.</translation>
    </message>
    <message>
        <source>調整する機器を１台のみ選択してください。</source>
        <comment>kTextSelectOneToAdjust</comment>
        <translation>Select exactly one logger to adjust.</translation>
    </message>
    <message>
        <source>項目</source>
        <comment>kTextPropertyColumnLabel</comment>
        <translation>Item</translation>
    </message>
    <message>
        <source>値</source>
        <comment>kTextPropertyColumnValue</comment>
        <translation>Value</translation>
    </message>
    <message>
        <source>機器名称</source>
        <comment>kTextRowDeviceName</comment>
        <translation>Device name</translation>
    </message>
    <message>
        <source>CH1名前</source>
        <comment>kTextRowCh1Name</comment>
        <translation>CH1 name</translation>
    </message>
    <message>
        <source>CH2名前</source>
        <comment>kTextRowCh2Name</comment>
        <translation>CH2 name</translation>
    </message>
    <message>
        <source>CH3名前</source>
        <comment>kTextRowCh3Name</comment>
        <translation>CH3 name</translation>
    </message>
    <message>
        <source>記録インターバル</source>
        <comment>kTextRowInterval</comment>
        <translation>Recording interval</translation>
    </message>
    <message>
        <source>記録開始日時</source>
        <comment>kTextRowStartTime</comment>
        <translation>Recording start</translation>
    </message>
    <message>
        <source>記録開始方法</source>
        <comment>kTextRowStartMode</comment>
        <translation>Start method</translation>
    </message>
    <message>
        <source>記録モード</source>
        <comment>kTextRowRecordingMode</comment>
        <translation>Recording mode</translation>
    </message>
    <message>
        <source>CH1補正</source>
        <comment>kTextRowCh1Correction</comment>
        <translation>CH1 correction</translation>
    </message>
    <message>
        <source>CH2補正</source>
        <comment>kTextRowCh2Correction</comment>
        <translation>CH2 correction</translation>
    </message>
    <message>
        <source>CH3補正</source>
        <comment>kTextRowCh3Correction</comment>
        <translation>CH3 correction</translation>
    </message>
    <message>
        <source>内部ID</source>
        <comment>kTextRowSerial</comment>
        <translation>Internal ID</translation>
    </message>
    <message>
        <source>データフォルダ</source>
        <comment>kTextRowSaveFolder</comment>
        <translation>Data folder</translation>
    </message>
    <message>
        <source>電池レベル</source>
        <comment>kTextRowBattery</comment>
        <translation>Battery level</translation>
    </message>
    <message>
        <source>即時</source>
        <comment>kTextStartImmediate</comment>
        <translation>Immediate</translation>
    </message>
    <message>
        <source>予約</source>
        <comment>kTextStartReserved</comment>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>マニュアル</source>
        <comment>kTextStartManual</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>ワンタイム</source>
        <comment>kTextModeOneTime</comment>
        <translation>One-time</translation>
    </message>
    <message>
        <source>エンドレス</source>
        <comment>kTextModeEndless</comment>
        <translation>Endless</translation>
    </message>
    <message>
        <source>なし</source>
        <comment>kTextCorrectionNone</comment>
        <translation>None</translation>
    </message>
    <message>
        <source>有り</source>
        <comment>kTextCorrectionSet</comment>
        <translation>Set</translation>
    </message>
    <message>
        <source>あり</source>
        <comment>kTextBatteryOk</comment>
        <translation>OK</translation>
    </message>
    <message>
        <source>電池が残り少ない状態です</source>
        <comment>kTextBatteryLow</comment>
        <translation>The battery is low</translation>
    </message>
    <message>
        <source>電池残量なし</source>
        <comment>kTextBatteryEmpty</comment>
        <translation>The battery is empty</translation>
    </message>
    <message>
        <source>ヘルプファイル &lt;TavlonWin.chm&gt; が起動できません。</source>
        <comment>kTextHelpFailed</comment>
        <translation>The help file &lt;TavlonWin.chm&gt; cannot be opened.</translation>
    </message>
    <message>
        <source>ppm</source>
        <comment>kTextUnitPpm</comment>
        <translation>ppm</translation>
    </message>
    <message>
        <source>ﾟC</source>
        <comment>kTextUnitCelsius</comment>
        <translation>°C</translation>
    </message>
    <message>
        <source>ﾟF</source>
        <comment>kTextUnitFahrenheit</comment>
        <translation>°F</translation>
    </message>
    <message>
        <source>%RH</source>
        <comment>kTextUnitRh</comment>
        <translation>%RH</translation>
    </message>
    <message>
        <source>%</source>
        <comment>kTextUnitPercent</comment>
        <translation>%</translation>
    </message>
    <message>
        <source>CO2</source>
        <comment>kTextLabelCo2</comment>
        <translation>CO2</translation>
    </message>
    <message>
        <source>温度</source>
        <comment>kTextLabelTemperature</comment>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>湿度</source>
        <comment>kTextLabelHumidity</comment>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>現在値モニタ</source>
        <comment>kTextMonitorTitle</comment>
        <translation>Current Value Monitor</translation>
    </message>
    <message>
        <source>最大値、最小値をクリアしてよろしいですか？</source>
        <comment>kTextMonitorClearQuestion</comment>
        <translation>Clear the highest and lowest values?</translation>
    </message>
    <message>
        <source>%1が上限値 %2 を超えました。現在値 %3</source>
        <comment>kTextAlertAboveUpper</comment>
        <translation>%1 rose above its upper limit %2. Current value %3</translation>
    </message>
    <message>
        <source>%1が下限値 %2 を下回りました。現在値 %3</source>
        <comment>kTextAlertBelowLower</comment>
        <translation>%1 fell below its lower limit %2. Current value %3</translation>
    </message>
    <message>
        <source>%1が上下限値の範囲内に戻りました。現在値 %2</source>
        <comment>kTextAlertBackWithin</comment>
        <translation>%1 is back within its limits. Current value %2</translation>
    </message>
    <message>
        <source>CO2センサ</source>
        <comment>kTextTabCo2Sensor</comment>
        <translation>CO2 sensor</translation>
    </message>
    <message>
        <source>温度・湿度センサ</source>
        <comment>kTextTabClimateSensor</comment>
        <translation>Temperature/humidity sensor</translation>
    </message>
    <message>
        <source>ﾟCに直して算出</source>
        <comment>kTextCelsiusNote</comment>
        <translation>computed in °C</translation>
    </message>
    <message>
        <source>機器名称 ： </source>
        <comment>kTextFieldDeviceName</comment>
        <translation>Device name: </translation>
    </message>
    <message>
        <source>Ch.1 : </source>
        <comment>kTextFieldCh1</comment>
        <translation>Ch.1 : </translation>
    </message>
    <message>
        <source>Ch.2 : </source>
        <comment>kTextFieldCh2</comment>
        <translation>Ch.2 : </translation>
    </message>
    <message>
        <source>Ch.3 : </source>
        <comment>kTextFieldCh3</comment>
        <translation>Ch.3 : </translation>
    </message>
    <message>
        <source>通信する機器を選択してください。</source>
        <comment>kTextSelectToCommunicate</comment>
        <translation>Select the loggers to communicate with.</translation>
    </message>
    <message>
        <source>選択されているデータロガーの記録を開始しました。</source>
        <comment>kTextRecordingStarted</comment>
        <translation>The selected data loggers have started recording.</translation>
    </message>
    <message>
        <source>選択されているデータロガーの記録開始を予約しました。</source>
        <comment>kTextRecordingReserved</comment>
        <translation>The recording start of the selected data loggers has been reserved.</translation>
    </message>
    <message>
        <source>選択されているデータロガーの記録を停止します。

よろしいですか？</source>
        <comment>kTextStopQuestion</comment>
        <translation>The selected data loggers will stop recording.

Are you sure?</translation>
    </message>
    <message>
        <source>選択されているデータロガーの記録を停止しました。</source>
        <comment>kTextRecordingStopped</comment>
        <translation>The selected data loggers have stopped recording.</translation>
    </message>
    <message>
        <source>設定値を受信する機器を、１台のみ選択してください。</source>
        <comment>kTextSelectOneToReceive</comment>
        <translation>Select exactly one logger to read the settings from.</translation>
    </message>
    <message>
        <source>設定値を受信しました。</source>
        <comment>kTextSettingsReceived</comment>
        <translation>The settings have been read.</translation>
    </message>
    <message>
        <source>前回は、本体のボタンで記録が開始されました。(マニュアルスタート)</source>
        <comment>kTextButtonStartNote</comment>
        <translation>Last time, recording was started with the button on the logger. (manual start)</translation>
    </message>
    <message>
        <source>記録開始日時が、現在日時より過去を示しています。</source>
        <comment>kTextStartInPast</comment>
        <translation>The recording start lies in the past.</translation>
    </message>
    <message>
        <source>記録間隔が不正な値です。</source>
        <comment>kTextBadInterval</comment>
        <translation>The recording interval is not valid.</translation>
    </message>
    <message>
        <source>機器名、チャンネル名は１文字以上入力してください。</source>
        <comment>kTextNamesEmpty</comment>
        <translation>Enter at least one character for the device and channel names.</translation>
    </message>
    <message>
        <source>Endless</source>
        <comment>kTextEndless</comment>
        <translation>Endless</translation>
    </message>
    <message>
        <source>CH.1 : </source>
        <comment>kTextRecFieldCh1</comment>
        <translation>CH.1 : </translation>
    </message>
    <message>
        <source>CH.2 : </source>
        <comment>kTextRecFieldCh2</comment>
        <translation>CH.2 : </translation>
    </message>
    <message>
        <source>CH.3 : </source>
        <comment>kTextRecFieldCh3</comment>
        <translation>CH.3 : </translation>
    </message>
    <message>
        <source>数値を正しく入力してください。</source>
        <comment>kTextNotANumber</comment>
        <translation>Enter a valid number.</translation>
    </message>
    <message>
        <source>入力されたデータの範囲は有効ではありません。</source>
        <comment>kTextOutOfRange</comment>
        <translation>The value entered is out of range.</translation>
    </message>
    <message>
        <source>入力された下限値が上限値より大きくなっています。</source>
        <comment>kTextLowerAboveUpper</comment>
        <translation>The lower limit entered is above the upper limit.</translation>
    </message>
    <message>
        <source>注意！

記録を開始すると現在記録されているデータは全て消去されます。
記録を開始してもよろしいですか？</source>
        <comment>kTextConfirmRecStart</comment>
        <translation>Caution!

Starting a recording erases all data recorded now.
Start recording?</translation>
    </message>
    <message>
        <source>The Warning Monitoring function provided in the AQ-50 is for informational purposes only. By clicking &quot;I Agree&quot; button below you confirm your understanding that it is not to be relied upon for human health or safety.</source>
        <comment>kTextLimitDisclaimer</comment>
        <translation>The Warning Monitoring function provided in the AQ-50 is for informational purposes only. By clicking &quot;I Agree&quot; button below you confirm your understanding that it is not to be relied upon for human health or safety.</translation>
    </message>
    <message>
        <source>機器名、チャンネル名を入力してください。</source>
        <comment>kTextNamesMissing</comment>
        <translation>Enter the device and channel names.</translation>
    </message>
    <message>
        <source>送信が終了しました。</source>
        <comment>kTextSendDone</comment>
        <translation>Sending finished.</translation>
    </message>
    <message>
        <source>設定の途中で認識できなくなった機器があります。

その機器には設定を送信できませんでした。</source>
        <comment>kTextLoggerVanished</comment>
        <translation>A logger was lost while being set.

Its settings could not be sent.</translation>
    </message>
    <message>
        <source>設定の取得に失敗しました。</source>
        <comment>kTextReadSettingFailed</comment>
        <translation>The settings could not be read.</translation>
    </message>
    <message>
        <source>オートキャリブレーション設定を行うには記録を停止する必要があります。
宜しいですか？</source>
        <comment>kTextAutoCalStopQuestion</comment>
        <translation>Recording must stop to set auto calibration.
Continue?</translation>
    </message>
    <message>
        <source>記録を開始すると現在記録されているデータは全て消去されます。</source>
        <comment>kTextRecordsWillBeErased</comment>
        <translation>Starting a recording erases all data recorded now.</translation>
    </message>
    <message>
        <source>機器本体からACアダプタを抜いてPOWERスイッチをOFFにして下さい。</source>
        <comment>kTextPowerOff</comment>
        <translation>Unplug the AC adapter from the logger and turn its POWER switch OFF.</translation>
    </message>
    <message>
        <source>再度ACアダプタを接続し、POWERスイッチをONにして下さい。
記録を開始します。</source>
        <comment>kTextPowerOn</comment>
        <translation>Plug the AC adapter in again and turn the POWER switch ON.
Recording starts.</translation>
    </message>
    <message>
        <source>設定は終了しました。</source>
        <comment>kTextSettingDone</comment>
        <translation>Setting finished.</translation>
    </message>
    <message>
        <source>送信に失敗しました。</source>
        <comment>kTextSendFailed</comment>
        <translation>Sending failed.</translation>
    </message>
    <message>
        <source>入力値から補正式(Y=aX+b)を求めますが
傾きaが0にならないように入力してください。</source>
        <comment>kTextAdjustFlatLine</comment>
        <translation>The correction formula (Y=aX+b) is computed from the values entered;
enter values for which the slope a is not 0.</translation>
    </message>
    <message>
        <source>変更なし</source>
        <comment>kTextAdjustUnchanged</comment>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>選択されている機器のアジャストメント設定を初期化します。

よろしいですか？</source>
        <comment>kTextAdjustResetQuestion</comment>
        <translation>The adjustment of the selected logger will be reset.

Are you sure?</translation>
    </message>
    <message>
        <source>アジャストメント履歴の取得に失敗しました。</source>
        <comment>kTextAdjustHistoryFailed</comment>
        <translation>The adjustment history could not be read.</translation>
    </message>
    <message>
        <source>ファイルの保存が終了しました。</source>
        <comment>kTextAdjustFileSaved</comment>
        <translation>The file has been saved.</translation>
    </message>
    <message>
        <source>ファイルの読み込みに失敗しました。</source>
        <comment>kTextAdjustFileReadFailed</comment>
        <translation>The file could not be read.</translation>
    </message>
    <message>
        <source>ファイルの読み込みが終了しました。</source>
        <comment>kTextAdjustFileLoaded</comment>
        <translation>The file has been read.</translation>
    </message>
    <message>
        <source>AQ-50アジャストメント情報ファイルではありません。</source>
        <comment>kTextAdjustNotAdjustmentFile</comment>
        <translation>This is not an AQ-50 adjustment information file.</translation>
    </message>
    <message>
        <source>アジャストメント</source>
        <comment>kTextAdjustCaption</comment>
        <translation>Adjustment</translation>
    </message>
    <message>
        <source>このチャンネルを調整する</source>
        <comment>kTextAdjustThisChannel</comment>
        <translation>Adjust this channel</translation>
    </message>
    <message>
        <source>１点で調整</source>
        <comment>kTextAdjustOnePoint</comment>
        <translation>One point</translation>
    </message>
    <message>
        <source>２点で調整</source>
        <comment>kTextAdjustTwoPoints</comment>
        <translation>Two points</translation>
    </message>
    <message>
        <source>調整前</source>
        <comment>kTextAdjustBefore</comment>
        <translation>Before</translation>
    </message>
    <message>
        <source>調整後</source>
        <comment>kTextAdjustAfter</comment>
        <translation>After</translation>
    </message>
    <message>
        <source>設定送信</source>
        <comment>kTextAdjustSend</comment>
        <translation>Send</translation>
    </message>
    <message>
        <source>初期値に戻す</source>
        <comment>kTextAdjustReset</comment>
        <translation>Reset to Initial</translation>
    </message>
    <message>
        <source>ファイル保存...</source>
        <comment>kTextAdjustSaveFile</comment>
        <translation>Save File...</translation>
    </message>
    <message>
        <source>ファイル読込...</source>
        <comment>kTextAdjustLoadFile</comment>
        <translation>Load File...</translation>
    </message>
    <message>
        <source>日時</source>
        <comment>kTextAdjustColumnTime</comment>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Ch.</source>
        <comment>kTextAdjustColumnChannel</comment>
        <translation>Ch.</translation>
    </message>
    <message>
        <source>調整点</source>
        <comment>kTextAdjustColumnKind</comment>
        <translation>Points</translation>
    </message>
    <message>
        <source>調整前 --&gt; 調整後</source>
        <comment>kTextAdjustColumnValues</comment>
        <translation>Before --&gt; After</translation>
    </message>
    <message>
        <source>Tavlo 常駐部</source>
        <comment>kTextTrayTooltip</comment>
        <translation>Tavlo Launcher</translation>
    </message>
    <message>
        <source>Name:%1	 Serial No.:%2  Error Code:%3  
</source>
        <comment>kTextReportLine</comment>
        <translation>Name:%1	 Serial No.:%2  Error Code:%3  
</translation>
    </message>
    <message>
        <source>

(Error Code:%1 の場合は、現在記録中のための設定不可です。)</source>
        <comment>kTextReportRecordingNote</comment>
        <translation>

(Error Code:%1 means the logger is recording and cannot be set.)</translation>
    </message>
    <message>
        <source>[%1] はデータが記録されていません。</source>
        <comment>kTextNoRecordedData</comment>
        <translation>[%1] holds no recorded data.</translation>
    </message>
    <message>
        <source>%1 は既に存在します。
上書きしますか?</source>
        <comment>kTextReplaceFile</comment>
        <translation>%1 already exists.
Replace it?</translation>
    </message>
    <message>
        <source>%1%</source>
        <comment>kTextHumidityFormat</comment>
        <translation>%1%</translation>
    </message>
    <message>
        <source>%1ﾟC</source>
        <comment>kTextCelsiusFormat</comment>
        <translation>%1°C</translation>
    </message>
    <message>
        <source>%1ﾟF</source>
        <comment>kTextFahrenheitFormat</comment>
        <translation>%1°F</translation>
    </message>
    <message>
        <source>取得間隔は %1秒～%2秒の範囲で入力してください。</source>
        <comment>kTextMonitorIntervalRange</comment>
        <translation>Enter a reading interval from %1 to %2 seconds.</translation>
    </message>
    <message>
        <source>グラフデータ個数は %1～%2の範囲で入力してください。</source>
        <comment>kTextMonitorGraphCountRange</comment>
        <translation>Enter a graph data count from %1 to %2.</translation>
    </message>
    <message>
        <source>%1文字以内で入力してください。&#x3000;&lt;%2&gt;</source>
        <comment>kTextNameTooLong</comment>
        <translation>Enter at most %1 characters. &lt;%2&gt;</translation>
    </message>
    <message>
        <source>データロガーに保存できない文字が含まれています。&#x3000;&lt;%1&gt;</source>
        <comment>kTextNameNotShiftJis</comment>
        <translation>The text holds characters the data logger cannot store. &lt;%1&gt;</translation>
    </message>
    <message>
        <source>機器名には全角文字と%1スペースは使用できません。</source>
        <comment>kTextDeviceNameChars</comment>
        <translation>A device name may not hold full-width characters, %1 or spaces.</translation>
    </message>
    <message>
        <source>入力値から補正式(Y=aX+b)を求めますが
傾きaは、%1より大、%2以下になるように入力してください。

詳しくはヘルプをご覧ください。</source>
        <comment>kTextAdjustSlopeLimit</comment>
        <translation>The correction formula (Y=aX+b) is computed from the values entered;
enter values for which the slope a is above %1 and at most %2.

See the help for details.</translation>
    </message>
    <message>
        <source>入力値から補正式(Y=aX+b)を求めますが
切片bは、%1以上、%2以下になるように入力してください。

詳しくはヘルプをご覧ください。</source>
        <comment>kTextAdjustInterceptLimit</comment>
        <translation>The correction formula (Y=aX+b) is computed from the values entered;
enter values for which the intercept b is from %1 to %2.

See the help for details.</translation>
    </message>
    <message>
        <source>CH:%1

 %2 (今回の入力値から)、
 %3 (本体初期値から) という補正式になります。</source>
        <comment>kTextAdjustExplanation</comment>
        <translation>CH:%1

The correction formula becomes
 %2 (from the values entered now),
 %3 (from the logger&apos;s initial values).</translation>
    </message>
    <message>
        <source>CH:1 %1
という補正式になります。

送信してよろしいですか？</source>
        <comment>kTextAdjustConfirmCo2</comment>
        <translation>CH:1 %1
will be the correction formula.

Send it?</translation>
    </message>
    <message>
        <source>CH:2 %1
CH:3 %2
という補正式になります。

送信してよろしいですか？</source>
        <comment>kTextAdjustConfirmClimate</comment>
        <translation>CH:2 %1
CH:3 %2
will be the correction formulas.

Send them?</translation>
    </message>
    <message>
        <source>アジャストメント履歴ファイルの保存に失敗しました。 (code=%1)</source>
        <comment>kTextAdjustLogFailed</comment>
        <translation>The adjustment log file could not be saved. (code=%1)</translation>
    </message>
    <message>
        <source>%1文字以内で入力してください。</source>
        <comment>kTextAdjustInputTooLong</comment>
        <translation>Enter at most %1 characters.</translation>
    </message>
    <message>
        <source>USBシリアル変換器 %1 を開く権限がないため、データロガーと通信できません。
「ヘルプ」メニューの「機器を認識しないときは」の手順でアクセス権を設定してから、データロガーを接続し直してください。</source>
        <comment>kTextNoBridgeAccess</comment>
        <translation>You may not open the USB serial bridge %1, so the data logger cannot be reached.
Grant access as &quot;If the Logger Is Unrecognised&quot; in the &quot;Help&quot; menu describes, then plug the data logger in again.</translation>
    </message>
    <message>
        <source>設定ファイル「%1」は通常のファイルではないため使用できません。
既定の設定で動作し、設定は保存されません。</source>
        <comment>kTextSettingsStoreRefused</comment>
        <translation>The settings file &quot;%1&quot; is not a regular file and cannot be used.
The program runs with the default settings, and no settings are saved.</translation>
    </message>
    <message>
        <source>次回の吸い上げの通信を記録(&amp;R)</source>
        <comment>kTextCaptureMenu</comment>
        <translation>&amp;Record the Next Download's Exchange</translation>
    </message>
    <message>
        <source>次回の吸い上げで機器との通信をファイルに記録します</source>
        <comment>kTextCaptureTip</comment>
        <translation>Records the exchange with the loggers during the next download in a file</translation>
    </message>
    <message>
        <source>次回の吸い上げで機器との通信を記録します。
記録ファイルは次のフォルダに保存されます。
%1</source>
        <comment>kTextCaptureArmed</comment>
        <translation>The exchange with the loggers will be recorded during the next download.
The capture file will be saved in this folder.
%1</translation>
    </message>
    <message>
        <source>次回の吸い上げの通信記録を取り消しました。</source>
        <comment>kTextCaptureDisarmed</comment>
        <translation>The capture of the next download was cancelled.</translation>
    </message>
    <message>
        <source>吸い上げの通信記録を保存しました。
%1
不具合を報告するときは、このファイルを添付してください。</source>
        <comment>kTextCaptureSaved</comment>
        <translation>The capture of the download was saved.
%1
Attach this file when you report a problem.</translation>
    </message>
    <message>
        <source>通信記録ファイルを作成できませんでした。
%1</source>
        <comment>kTextCaptureFailed</comment>
        <translation>The capture file could not be created.
%1</translation>
    </message>
</context>
<context>
    <name>aq50::adjust::AdjustmentHistory</name>
    <message>
        <source>初期化しました</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>aq50::graph::GraphChart</name>
    <message>
        <source>データファイルを開いてください (ファイル → 開く...)</source>
        <translation>Open a data file (File → Open...)</translation>
    </message>
    <message>
        <source>    %1 – %2  (%3 件)</source>
        <translation>    %1 – %2  (%3 records)</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>Upper limit</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Lower limit</translation>
    </message>
</context>
<context>
    <name>aq50::graph::GraphWindow</name>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>フォルダを開く(&amp;L)...</source>
        <translation>Open Fo&amp;lder...</translation>
    </message>
    <message>
        <source>PNG保存(&amp;P)...</source>
        <translation>Save as &amp;PNG...</translation>
    </message>
    <message>
        <source>CSV保存(&amp;C)...</source>
        <translation>Save as &amp;CSV...</translation>
    </message>
    <message>
        <source>レポート印刷(&amp;R)…</source>
        <translation>Print &amp;Report…</translation>
    </message>
    <message>
        <source>PDF保存(&amp;D)…</source>
        <translation>Save as P&amp;DF…</translation>
    </message>
    <message>
        <source>閉じる(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>全体表示(&amp;A)</source>
        <translation>Show &amp;All</translation>
    </message>
    <message>
        <source>拡大(&amp;I)</source>
        <translation>Zoom &amp;In</translation>
    </message>
    <message>
        <source>縮小(&amp;U)</source>
        <translation>Zoom O&amp;ut</translation>
    </message>
    <message>
        <source>日別バンド(&amp;B)</source>
        <translation>Daily &amp;Band</translation>
    </message>
    <message>
        <source>3 日より長い範囲を日ごとの最小・平均・最大で表示</source>
        <translation>Show a range longer than 3 days as each day's minimum, mean and maximum</translation>
    </message>
    <message>
        <source>ヒートマップ(&amp;M)</source>
        <translation>Heat &amp;Map</translation>
    </message>
    <message>
        <source>統計パネル(&amp;S)</source>
        <translation>&amp;Statistics Panel</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>GraphToolについて(&amp;A)...</source>
        <translation>&amp;About GraphTool...</translation>
    </message>
    <message>
        <source>GraphToolについて</source>
        <translation>About GraphTool</translation>
    </message>
    <message>
        <source>GraphTool %1

AQ-50 のデータファイル (.thc) のグラフ表示</source>
        <translation>GraphTool %1

Graphs of AQ-50 data files (.thc)</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>%1 に保存できませんでした: %2</source>
        <translation>Could not save to %1: %2</translation>
    </message>
    <message>
        <source>レポート印刷</source>
        <translation>Print Report</translation>
    </message>
    <message>
        <source>レポートを印刷しました</source>
        <translation>The report has been printed</translation>
    </message>
    <message>
        <source>レポートを印刷できませんでした。</source>
        <translation>The report could not be printed.</translation>
    </message>
    <message>
        <source>PDF保存</source>
        <translation>Save as PDF</translation>
    </message>
    <message>
        <source>レポートを保存しました: %1</source>
        <translation>Report saved: %1</translation>
    </message>
    <message>
        <source>%1 に保存できませんでした。</source>
        <translation>Could not save to %1.</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Tavlo データ (*.thc);;すべてのファイル (*)</source>
        <translation>Tavlo data (*.thc);;All files (*)</translation>
    </message>
    <message>
        <source>フォルダを開く (ロガーのアーカイブフォルダ)</source>
        <translation>Open Folder (a logger's archive folder)</translation>
    </message>
    <message>
        <source>PNG保存</source>
        <translation>Save as PNG</translation>
    </message>
    <message>
        <source>PNG 画像 (*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>保存しました: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>CSV保存</source>
        <translation>Save as CSV</translation>
    </message>
    <message>
        <source>CSV保存 (ファイルごとに1つのCSVを保存するフォルダ)</source>
        <translation>Save as CSV (the folder for one CSV per file)</translation>
    </message>
    <message>
        <source>次のファイルは既にあります。上書きしますか？

%1</source>
        <translation>These files already exist. Replace them?

%1</translation>
    </message>
    <message>
        <source>CSVを保存しました: %1</source>
        <translation>CSV saved: %1</translation>
    </message>
</context>
<context>
    <name>aq50::graph::HeatMapPanel</name>
    <message>
        <source>ヒートマップ (CO2)</source>
        <translation>Heat Map (CO2)</translation>
    </message>
</context>
<context>
    <name>aq50::graph::StatisticsPanel</name>
    <message>
        <source>統計 (表示範囲)</source>
        <translation>Statistics (Visible Range)</translation>
    </message>
    <message>
        <source>統計の期間</source>
        <translation>Period of the statistics</translation>
    </message>
    <message>
        <source>表示範囲の統計</source>
        <translation>Statistics of the visible range</translation>
    </message>
    <message>
        <source>データファイルがありません</source>
        <translation>No data file</translation>
    </message>
</context>
<context>
    <name>aq50::launcher::LauncherAboutDialog</name>
    <message>
        <source>常駐部 Version 1.03</source>
        <translation>Launcher Version 1.03</translation>
    </message>
</context>
<context>
    <name>aq50::launcher::LauncherSettingsDialog</name>
    <message>
        <source>常駐の設定</source>
        <translation>Launcher Settings</translation>
    </message>
    <message>
        <source>&quot;Tavlo for Windows 常駐部&quot; を実行しない</source>
        <translation>Do not run the &quot;Tavlo for Windows Launcher&quot;</translation>
    </message>
    <message>
        <source>Tavloを接続した際にTavlo for Windowsアプリケーションを起動する必要がない場合は、この常駐部を実行する必要はありません。
（常駐部はTavloの接続を検出して、アプリケーションを起動します）</source>
        <translation>If Tavlo for Windows need not start when a Tavlo logger is connected, this launcher need not run.
(The launcher sees a Tavlo logger being connected and starts the application.)</translation>
    </message>
    <message>
        <source>再び常駐部を実行させるには、

Tavlo for Windowsアプリケーションの「アプリケーション設定」画面から「Tavlo接続時に、アプリケーションを起動する」に、チェックを入れてください。</source>
        <translation>To run the launcher again,

tick &quot;Start the application when a Tavlo logger is connected&quot; in the &quot;Application Settings&quot; of Tavlo for Windows.</translation>
    </message>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>aq50::launcher::TrayLauncher</name>
    <message>
        <source>Tavlo for Windowsアプリケーションの起動</source>
        <translation>Start Tavlo for Windows</translation>
    </message>
    <message>
        <source>常駐の設定...</source>
        <translation>Launcher Settings...</translation>
    </message>
    <message>
        <source>バージョン情報...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source>Tavlo for Windows常駐部の終了</source>
        <translation>Exit the Tavlo for Windows Launcher</translation>
    </message>
    <message>
        <source>起動に失敗しました。</source>
        <translation>The program could not be started.</translation>
    </message>
</context>
<context>
    <name>aq50::ui::AboutDialog</name>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>AQ-50 CO2 データロガー用 PC ソフトウェア (Linux 版)</source>
        <translation>PC software for the AQ-50 CO2 data logger (Linux edition)</translation>
    </message>
</context>
<context>
    <name>aq50::ui::AdjustmentDialog</name>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>CH2 (温度)</source>
        <translation>CH2 (Temperature)</translation>
    </message>
    <message>
        <source>CH3 (湿度)</source>
        <translation>CH3 (Humidity)</translation>
    </message>
    <message>
        <source>アジャストメント履歴</source>
        <translation>Adjustment history</translation>
    </message>
</context>
<context>
    <name>aq50::ui::AirPressureDialog</name>
    <message>
        <source>気圧補正</source>
        <translation>Air Pressure Correction</translation>
    </message>
    <message>
        <source>気圧(hPa)</source>
        <translation>Air pressure (hPa)</translation>
    </message>
    <message>
        <source>標高(m)</source>
        <translation>Altitude (m)</translation>
    </message>
    <message>
        <source>&lt;--標高から気圧を算出</source>
        <translation>&lt;-- Pressure from Altitude</translation>
    </message>
    <message>
        <source>標高から気圧を算出</source>
        <translation>Pressure from altitude</translation>
    </message>
</context>
<context>
    <name>aq50::ui::AppSettingsDialog</name>
    <message>
        <source>アプリケーション設定</source>
        <translation>Application Settings</translation>
    </message>
    <message>
        <source>Tavlo接続時に、アプリケーションを起動する</source>
        <translation>Start the application when a Tavlo logger is connected</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>デスクトップの言語に従う</source>
        <translation>As the desktop</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>表示言語(&amp;L):</source>
        <translation>&amp;Language:</translation>
    </message>
    <message>
        <source>表示言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>次回の起動から有効になります。</source>
        <translation>Takes effect at the next start.</translation>
    </message>
</context>
<context>
    <name>aq50::ui::AutoCalibrationDialog</name>
    <message>
        <source>オートキャリブレーション設定</source>
        <translation>Auto Calibration</translation>
    </message>
    <message>
        <source>オートキャリブレーション</source>
        <translation>Auto calibration</translation>
    </message>
    <message>
        <source>現在の設定</source>
        <translation>Current setting</translation>
    </message>
</context>
<context>
    <name>aq50::ui::ConfirmRecStartDialog</name>
    <message>
        <source>記録開始確認</source>
        <translation>Confirm Recording Start</translation>
    </message>
    <message>
        <source>次回記録開始時にこのメッセージを表示しない</source>
        <translation>Do not show this message at the next recording start</translation>
    </message>
    <message>
        <source>はい</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>aq50::ui::DownloadDetailsDialog</name>
    <message>
        <source>記録データ吸い上げ詳細設定</source>
        <translation>Download Details</translation>
    </message>
    <message>
        <source>データ吸い上げ後、自動的にグラフを表示する</source>
        <translation>Show the graph after each download</translation>
    </message>
    <message>
        <source>ファイル名設定</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>保存するファイル名を指定する</source>
        <translation>Ask for the file name</translation>
    </message>
    <message>
        <source>デフォルトのファイル名で保存する</source>
        <translation>Save under the default file name</translation>
    </message>
    <message>
        <source>（「ファイル名とフォルダの設定」で指定します）</source>
        <translation>(set in &quot;File Names and Folders&quot;)</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>aq50::ui::DownloadTab</name>
    <message>
        <source>機器名称 ： </source>
        <translation>Device name: </translation>
    </message>
    <message>
        <source>機種 ： </source>
        <translation>Model: </translation>
    </message>
    <message>
        <source>記録データ吸い上げ </source>
        <translation>Download </translation>
    </message>
    <message>
        <source>吸い上げ方法</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>全データ</source>
        <translation>All data</translation>
    </message>
    <message>
        <source>時間指定</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>時間前から</source>
        <translation>hours</translation>
    </message>
    <message>
        <source>吸い上げ</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>詳細設定...</source>
        <translation>Details...</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>吸い上げ中止</source>
        <translation>Stop Download</translation>
    </message>
    <message>
        <source>吸い上げ状況</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>ファイル名 ： </source>
        <translation>File name: </translation>
    </message>
    <message>
        <source>全体的な進捗</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>%1台め / %2台中</source>
        <translation>logger %1 of %2</translation>
    </message>
</context>
<context>
    <name>aq50::ui::FileNameRuleDialog</name>
    <message>
        <source>機器名＋日時</source>
        <translation>Name + date</translation>
    </message>
    <message>
        <source>内部ID＋日時</source>
        <translation>ID + date</translation>
    </message>
    <message>
        <source>機器名＋内部ID＋日時</source>
        <translation>Name + ID + date</translation>
    </message>
    <message>
        <source>日時＋機器名</source>
        <translation>Date + name</translation>
    </message>
    <message>
        <source>日時＋内部ID</source>
        <translation>Date + ID</translation>
    </message>
    <message>
        <source>日時＋機器名＋内部ID</source>
        <translation>Date + name + ID</translation>
    </message>
    <message>
        <source>ファイル名とフォルダの設定</source>
        <translation>File Names and Folders</translation>
    </message>
    <message>
        <source>デフォルトファイル名の設定</source>
        <translation>Default file name</translation>
    </message>
    <message>
        <source>ファイル名の例</source>
        <translation>Example file name</translation>
    </message>
    <message>
        <source>保存フォルダの設定</source>
        <translation>Save folders</translation>
    </message>
    <message>
        <source>フォルダ選択...</source>
        <translation>Choose Folder...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>aq50::ui::LcdDialog</name>
    <message>
        <source>液晶表示設定</source>
        <translation>LCD Display</translation>
    </message>
    <message>
        <source>温度表示単位</source>
        <translation>Temperature unit</translation>
    </message>
    <message>
        <source>摂氏</source>
        <translation>Celsius</translation>
    </message>
    <message>
        <source>華氏</source>
        <translation>Fahrenheit</translation>
    </message>
    <message>
        <source>液晶表示のタイプ</source>
        <translation>LCD display</translation>
    </message>
    <message>
        <source>温度・湿度交互表示</source>
        <translation>Temperature and humidity by turns</translation>
    </message>
    <message>
        <source>温度のみ表示</source>
        <translation>Temperature only</translation>
    </message>
    <message>
        <source>湿度のみ表示</source>
        <translation>Humidity only</translation>
    </message>
    <message>
        <source>(CO2は常に表示されます。)</source>
        <translation>(CO2 is always shown.)</translation>
    </message>
    <message>
        <source>ボタン操作のロック</source>
        <translation>Button lock</translation>
    </message>
    <message>
        <source>ロックしない</source>
        <translation>Unlocked</translation>
    </message>
    <message>
        <source>ロックする</source>
        <translation>Locked</translation>
    </message>
</context>
<context>
    <name>aq50::ui::LimitDialog</name>
    <message>
        <source>Ch.1 (CO2)</source>
        <translation>Ch.1 (CO2)</translation>
    </message>
    <message>
        <source>Ch.2 (温度)</source>
        <translation>Ch.2 (Temperature)</translation>
    </message>
    <message>
        <source>Ch.3 (湿度)</source>
        <translation>Ch.3 (Humidity)</translation>
    </message>
    <message>
        <source>警報判定時間(1-255分, 0は30秒)</source>
        <translation>Alarm delay (1-255 min, 0 is 30 s)</translation>
    </message>
    <message>
        <source>上下限値設定</source>
        <translation>Warning Limits</translation>
    </message>
    <message>
        <source>記録開始時に、以下の上下限値設定を有効にする</source>
        <translation>Use these warning limits when recording starts</translation>
    </message>
    <message>
        <source>設定する(上限値)</source>
        <translation>Set (upper limit)</translation>
    </message>
    <message>
        <source> 上限値を設定する</source>
        <translation> set upper limit</translation>
    </message>
    <message>
        <source>設定する(下限値)</source>
        <translation>Set (lower limit)</translation>
    </message>
    <message>
        <source> 下限値を設定する</source>
        <translation> set lower limit</translation>
    </message>
    <message>
        <source> 上限値</source>
        <translation> upper limit</translation>
    </message>
    <message>
        <source> 下限値</source>
        <translation> lower limit</translation>
    </message>
    <message>
        <source> 警報判定時間</source>
        <translation> alarm delay</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>aq50::ui::LimitDisclaimerDialog</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>aq50::ui::MainView</name>
    <message>
        <source>%1 を開く権限がありません</source>
        <translation>No permission to open %1</translation>
    </message>
</context>
<context>
    <name>aq50::ui::MonitorSettingsDialog</name>
    <message>
        <source>現在値モニタ設定</source>
        <translation>Monitor Settings</translation>
    </message>
    <message>
        <source>データ取得インターバル(秒)</source>
        <translation>Reading interval (s)</translation>
    </message>
    <message>
        <source>グラフデータ個数</source>
        <translation>Graph data count</translation>
    </message>
    <message>
        <source>現在値文字色</source>
        <translation>Value colour</translation>
    </message>
    <message>
        <source>文字背景色</source>
        <translation>Background colour</translation>
    </message>
    <message>
        <source>選択...</source>
        <translation>Choose...</translation>
    </message>
    <message>
        <source>現在値文字色 選択...</source>
        <translation>Value colour Choose...</translation>
    </message>
    <message>
        <source>文字背景色 選択...</source>
        <translation>Background colour Choose...</translation>
    </message>
    <message>
        <source>警報上下限値を超えたときにデスクトップに通知する</source>
        <translation>Notify on the desktop when a warning limit is crossed</translation>
    </message>
    <message>
        <source>初期値へ</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>aq50::ui::MonitorWindow</name>
    <message>
        <source>現在値</source>
        <translation>Current values</translation>
    </message>
    <message>
        <source> 値</source>
        <translation> value</translation>
    </message>
    <message>
        <source> 単位</source>
        <translation> unit</translation>
    </message>
    <message>
        <source>取得日時</source>
        <translation>Reading time</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>設定...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>aq50::ui::NamesDialog</name>
    <message>
        <source>機器名の設定</source>
        <translation>Device Names</translation>
    </message>
    <message>
        <source>機器名称 ： </source>
        <translation>Device name: </translation>
    </message>
    <message>
        <source>Ch.2 (温度) : </source>
        <translation>Ch.2 (Temperature) : </translation>
    </message>
    <message>
        <source>Ch.3 (湿度) : </source>
        <translation>Ch.3 (Humidity) : </translation>
    </message>
</context>
<context>
    <name>aq50::ui::PlaceholderDownloadTab</name>
    <message>
        <source>記録データ吸い上げ </source>
        <translation>Download </translation>
    </message>
</context>
<context>
    <name>aq50::ui::PlaceholderRecordingTab</name>
    <message>
        <source>記録スタート </source>
        <translation>Start Recording </translation>
    </message>
</context>
<context>
    <name>aq50::ui::QtUserInterface</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>aq50::ui::RecordingTab</name>
    <message>
        <source>機器名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>記録スタート </source>
        <translation>Start Recording </translation>
    </message>
    <message>
        <source>記録インターバル</source>
        <translation>Recording interval</translation>
    </message>
    <message>
        <source>記録開始方法</source>
        <translation>Start method</translation>
    </message>
    <message>
        <source>即時スタート</source>
        <translation>Start now</translation>
    </message>
    <message>
        <source>予約スタート</source>
        <translation>Reserved start</translation>
    </message>
    <message>
        <source>予約スタートの日付</source>
        <translation>Reserved start date</translation>
    </message>
    <message>
        <source>予約スタートの時刻</source>
        <translation>Reserved start time</translation>
    </message>
    <message>
        <source>記録モード</source>
        <translation>Recording mode</translation>
    </message>
    <message>
        <source>ワンタイム</source>
        <translation>One-time</translation>
    </message>
    <message>
        <source>エンドレス</source>
        <translation>Endless</translation>
    </message>
    <message>
        <source>省電力モード</source>
        <translation>Power saving</translation>
    </message>
    <message>
        <source>省電力 OFF</source>
        <translation>Power saving OFF</translation>
    </message>
    <message>
        <source>省電力 ON</source>
        <translation>Power saving ON</translation>
    </message>
    <message>
        <source>機器名、チャンネル名</source>
        <translation>Device and channel names</translation>
    </message>
    <message>
        <source>設定する</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>機器名、チャンネル名を設定する</source>
        <translation>Set the device and channel names</translation>
    </message>
    <message>
        <source>現在日時</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>現在の日付</source>
        <translation>Current date</translation>
    </message>
    <message>
        <source>現在の時刻</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>予定終了日時</source>
        <translation>Planned end</translation>
    </message>
    <message>
        <source>予定終了日</source>
        <translation>Planned end date</translation>
    </message>
    <message>
        <source>予定終了時刻</source>
        <translation>Planned end time</translation>
    </message>
    <message>
        <source>上下限値設定...</source>
        <translation>Warning Limits...</translation>
    </message>
    <message>
        <source>記録開始</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>記録停止</source>
        <translation>Stop Recording</translation>
    </message>
    <message>
        <source>設定値受信</source>
        <translation>Read Settings</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>aq50::ui::SendRow</name>
    <message>
        <source>設定送信</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
</context>
</TS>
