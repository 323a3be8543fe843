// Small stateless helpers the workflows share: program and data folders, date
// and time texts in the user's date style, checks of names and numbers typed
// by the user, multibyte-safe handling of Shift_JIS text, the temperature and
// CO2 codes of the wire, the folder chooser and the help opener.
//
// Text that goes to a logger or into the system's own files is Shift_JIS bytes
// (QByteArray) with lengths in bytes; a QByteArray here ends at its first NUL
// byte, if it has one, like the fixed fields it comes from. Paths use '/'.
//
// The dialog conveniences that focus and select a control belong to the
// widgets and live with them.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "path_limit.h"
#include "user_interface.h"

namespace aq50 {

// Passed as the format code of FormatDateTime: use the stored "DateForm".
inline constexpr int kStoredDateForm = -1;

// The path cut to the longest prefix whose file-system form fits kMaxPathBytes,
// never inside a character.
QString CutToPathBuffer(const QString& path);

// ---------------------------------------------------------------------------
// Folders.

// The folder of the running program.
QString ProgramFolder();
// The folder part of a program path: everything from the last '/' removed. The
// search runs from the end down to the third character; a path without a '/'
// there stays whole.
QString FolderOfProgramPath(const QString& programPath);
// The folder for data files, the adjustment log and the exchange files:
// <Documents>/Korvell Corp/Tavlo for Windows (kTextCompanyFolder and kTextApplicationFolder), each level
// made to exist. When the documents folder cannot be found or made, the
// program folder instead.
QString DefaultDataFolder();
// The same below the given documents folder; an empty one gives the program
// folder.
QString DefaultDataFolderIn(const QString& documentsFolder);
// The path DefaultDataFolder() gives, without making any folder: for what
// only reads or shows it.
QString DefaultDataFolderPath();
// True when the path is a folder already, otherwise whether creating that one
// folder succeeded (parents are not created).
bool EnsureFolder(const QString& path);

// ---------------------------------------------------------------------------
// Dates and times. Times are seconds since 1970-01-01 UTC, shown in local
// time; a time before 1970 cannot be converted.

// The date in the style of the format code, one blank and " %02d:%02d:%02d".
// Styles for 5 January 2014: 0 2014-01-05, 1 2014-1-5, 2 2014-Jan-5,
// 3 1-5-2014, 4 Jan-5-2014, 5 5-1-2014, 6 5-Jan-2014; a code outside 0-6 is 0;
// a negative code means the stored "DateForm". Month names are the texts
// 2621-2632. When the time cannot be converted, text is left untouched and the
// result is false.
bool FormatDateTime(qint64 time, int formatCode, QString& text);
// The same as a value; empty when the time cannot be converted.
QString FormatDateTime(qint64 time, int formatCode = kStoredDateForm);
// The local time as "%4d%02d%02d%02d%02d%02d" (yyyymmddhhmmss); true when
// exactly 14 characters came out. On false the text is empty.
bool CompactTimestamp(qint64 time, QString& text);
// The daylight-saving flag of the current local time: 1, 0, or -1 when it
// cannot be determined.
int CurrentDstFlag();
// Local date and time of day as seconds since 1970, with the daylight-saving
// flag of the current moment given to the conversion (so near a change of
// daylight-saving time the result may be an hour off, as the pickers have
// always behaved); -1 when it cannot be converted.
qint64 CombineDateAndTime(const QDate& date, const QTime& time);
// The same with an explicit flag: 1 daylight-saving time, 0 standard time,
// -1 let the conversion decide.
qint64 CombineDateAndTime(const QDate& date, const QTime& time, int dstFlag);

// ---------------------------------------------------------------------------
// Shift_JIS text.

// True when the text holds none of the characters of kTextForbiddenChars (backslash,
// slash, colon, comma, semicolon, asterisk, question mark, double quote, <, >,
// bar, full stop, ampersand, number sign, blank). The backslash is allowed
// when allowBackslash is set; a colon at byte 1 (a drive letter) when
// allowDriveColon is set. A trail byte never matches.
bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QByteArray& text);
bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QString& text);
// State after the first n bytes: 0 at a character boundary, 1 after a lead
// byte, 2 after a trail byte; 0 when n is 0 or beyond the text.
int MultibyteStateAt(const QByteArray& text, qsizetype n);
// True when the text holds a double-byte character (half-width katakana are
// single bytes).
bool ContainsMultibyte(const QByteArray& text);
bool ContainsMultibyte(const QString& text);
// The text when it has at most n bytes; otherwise its first n bytes, or n - 1
// when byte n is the trail byte of a character, so no character is cut.
QByteArray TruncateMultibyte(const QByteArray& text, qsizetype n);

// ---------------------------------------------------------------------------
// Numbers typed by the user.

struct NumberText {
  bool ok = false;
  double value = 0.0;
  int digits = 0;
};
// Accepts an optionally signed decimal number with at most one full stop and
// blanks only before the number or after its last digit: "12", "-0.5", "+.5",
// ".5", " 3.25 ". Refuses "5.", "1 2", "- 5", "5-", "1.2.3", "--1" and "".
NumberText ParseNumberText(const QString& text);

// ---------------------------------------------------------------------------
// Wire codes.

// Temperature code (°C × 10 + 1000) for display: °C, or °F when the stored
// "AppOndoMode" (read at every call) is non-zero.
double TemperatureForDisplay(quint16 code);
// The same with the unit given: 0 °C, anything else °F.
double TemperatureForDisplay(quint16 code, qint32 unit);
// Value to code. A temperature in °F (plain false, unit 1) is converted to °C
// and rounded; anything else (°C, or a humidity with plain true) is
// value × 10 + 1000 truncated. The code keeps its low 16 bits.
quint16 TemperatureToCode(double value, bool plain, qint32 unit);
// CO2 word to ppm: sign bit 15, exponent bits 14-12, mantissa bits 11-0;
// -1 for the words 0xF000-0xF00F, which carry no value.
int DecodeCo2Word(quint16 word);
// Whether a live or recorded code is a reading for a channel of the given kind
// (66 CO2, 13 temperature, 208 humidity): a CO2 code below 0xE000, a
// temperature code 280-2670, a humidity code 1001-1999. Every code of any
// other kind is invalid. A channel whose code is invalid shows no value.
bool IsValidChannelCode(quint16 code, int kind);

// ---------------------------------------------------------------------------
// Folder chooser and help.

// The folder browser opened at initialPath; nullopt when cancelled. The
// chosen path is cut to kMaxPathBytes.
std::optional<QString> ChooseFolder(UserInterface& ui, const QString& initialPath);

// Help pages are HTML beside the program: for the help file "TavlonWin.chm"
// (kTextHelpFile) the page is <program folder>/help/TavlonWin/index.html, and a
// topic other than 0 is the anchor "topic-<number>" on it, e.g.
// help/TavlonWin/index.html#topic-1341450. "Driver.chm" maps the same way.
// With English help chosen, every help file opens the English page
// help/en/index.html, at the same topic anchors; "Driver.chm" at its
// troubleshooting steps.
QUrl HelpPageUrl(const QString& helpFile, int topic);
// Whether help opens the English page (the windows speak English).
void SetEnglishHelp(bool english);
// Shows a help page (in the desktop's browser); true when it opened. The
// widget layer supplies it, the core stays free of the desktop.
using HelpOpener = std::function<bool(const QUrl& page)>;
// Shows the topic of the program's help file; when the page is missing or the
// opener fails, shows kTextHelpFailed ("ヘルプファイル <TavlonWin.chm> が起動できません。").
bool OpenHelp(UserInterface& ui, int topic, const HelpOpener& opener);
// Shows one page with the opener; the same message when the page is missing or
// the opener fails.
bool OpenHelpPage(UserInterface& ui, const QUrl& page, const HelpOpener& opener);
// The opener OpenHelp(ui, topic) uses; the program installs it at start-up.
void SetHelpOpener(HelpOpener opener);
bool OpenHelp(UserInterface& ui, int topic);

}  // namespace aq50
