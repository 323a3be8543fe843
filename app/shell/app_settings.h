// The main program's persistent per-user settings: every option, window
// geometry, column width, per-logger save folder and per-logger monitor layout
// that survives a restart.
//
// The store is QSettings("KORVELL CORPORATION", "Tavlo for Windows") in its
// native format: the current user's registry on Windows, an INI file under the
// XDG config folder elsewhere ($XDG_CONFIG_HOME/KORVELL CORPORATION/Tavlo for
// Windows.conf). Sections are groups, entries are keys; integers are stored as
// integers and strings as strings. Nothing is cached: every operation opens the
// store afresh and every write is synced at once, so the resident launcher, a
// separate process sharing "Settings" / "WhenConnectExec", always sees the last
// write. A missing entry, section or store yields the default; failed writes
// are ignored.
//
// Tests and tools move the store with QSettings::setPath (NativeFormat,
// UserScope) or by setting XDG_CONFIG_HOME before anything opens it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace aq50 {

// The store's company and application keys; they equal the texts 2618 and
// 2050 of the string table.
inline constexpr char kSettingsCompany[] = "KORVELL CORPORATION";
inline constexpr char kSettingsApplication[] = "Tavlo for Windows";

// Directions of the group exchange operations; any other value does nothing.
inline constexpr char kSettingsRead = 'r';
inline constexpr char kSettingsWrite = 'w';

// Sections.
inline constexpr char kSectionSettings[] = "Settings";
inline constexpr char kSectionPosition[] = "position";
inline constexpr char kSectionFolderColumn[] = "FolderColumn";
inline constexpr char kSectionDeviceColumn[] = "AqColumn";
inline constexpr char kSectionPropertyColumn[] = "PropColumn";
inline constexpr char kSectionMonitorPrefix[] = "CurrentMonitor";  // followed by the serial, "%08X"
inline constexpr char kSectionSaveFolder[] = "SaveFolder";
inline constexpr char kSectionMail[] = "eMail";
inline constexpr char kSectionMailTo[] = "eMailTo";

// Entries of "Settings" that others read or write with the primitives: the
// recording start confirmation switch, the launcher's start-at-connect option
// and the temperature display unit (0 °C, 1 °F).
inline constexpr char kEntryConfirmRecStart[] = "ConfirmRecStart";
inline constexpr char kEntryWhenConnectExec[] = "WhenConnectExec";
inline constexpr char kEntryAppOndoMode[] = "AppOndoMode";
inline constexpr qint32 kDefaultConfirmRecStart = 0;
inline constexpr qint32 kDefaultWhenConnectExec = 1;
inline constexpr qint32 kDefaultAppOndoMode = 0;

// A colour in the layout the settings hold: red in bits 0-7, green in 8-15,
// blue in 16-23.
using Colour = quint32;

// The button-face colour that "chBackColor" falls back to. The core has no
// access to the desktop's palette, so it takes the usual light grey.
inline constexpr Colour kButtonFaceColour = 0xF0F0F0;

// The nine per-logger entries of the current value monitor, in store order,
// with their defaults.
struct MonitorSettings {
  qint16 interval = 60;          // "Intvl", seconds between readings
  qint16 viewDataNum = 20;       // "viewDataNum", points in the trend graph
  qint32 graphOn = 0;            // "graphON"
  Colour dataColour = 0x000000;  // "chDataColor"
  Colour backColour = kButtonFaceColour;  // "chBackColor"
  Colour graphBackColour = 0xD0D0D0;      // "graBackColor"
  Colour graphChan1Colour = 0xC03010;     // "graChan1Color"
  Colour graphChan2Colour = 0x2010C0;     // "graChan2Color"
  Colour graphChan3Colour = 0x20C010;     // "graChan3Color"
};

// The mail notification block. Nothing sends mail; "UseEmail" only switches
// the mail indicator of the status bar.
struct MailSettings {
  qint32 useEmail = 0;
  QString subject;
  QString addrFrom;
  QString nameFrom;
  QString smtpName;
  qint32 intervalMinutes = 3600;  // "IntvlMunite"
  qint32 sendWay = 0;
  qint16 addressCount = 0;        // "AddrNum", its low 16 bits taken as signed
  QStringList addresses;          // "addr001" … in order
  QList<qint16> checks;           // "addr001chk" … in order
  QStringList activeAddresses;    // the addresses whose check is non-zero
};

// The store. It holds no state, so constructing one wherever it is needed
// costs nothing.
class AppSettings {
 public:
  // Primitives.
  qint32 GetInt(const QString& section, const QString& entry, qint32 defaultValue);
  void WriteInt(const QString& section, const QString& entry, qint32 value);
  QString GetString(const QString& section, const QString& entry, const QString& defaultValue);
  void WriteString(const QString& section, const QString& entry, const QString& value);

  // Group exchange operations: 'r' fills every member from the store (with its
  // default), 'w' stores every member, any other direction does nothing.

  // "Settings": "ExecGraph" (1), "DownloadNameWay" (1).
  void ExchangeDownloadOptions(char direction, qint32& execGraph, qint32& downloadNameWay);
  // "Settings": "FilenameRule" (1).
  void ExchangeFileNameRule(char direction, qint32& rule);
  // "position": "frameX" (32), "frameY" (32).
  void ExchangeWindowPosition(char direction, qint32& x, qint32& y);
  // "position": "KokiListHeight" (165); returns the member's value afterwards.
  qint32 ExchangeDeviceListHeight(char direction, qint32& height);
  // "Settings": "AQListViewStyle" (0).
  void ExchangeListViewStyle(char direction, qint32& style);
  // "Settings": "WhenConnectAQ" (0), "ShowDataConnecting" (0), "ShowDataIntvl"
  // (60, held in 16 bits and written sign-extended), "WhenConnectExec" (1),
  // "AppOndoMode" (0).
  void ExchangeAppOptions(char direction, qint32& whenConnectAq, qint32& showDataConnecting,
                          qint16& showDataIntvl, qint32& whenConnectExec, qint32& appOndoMode);
  // "Settings": "ActiveTab" (0).
  void ExchangeActiveTab(char direction, qint32& activeTab);
  // "Settings": "DateForm" (4).
  void ExchangeDateForm(char direction, qint32& dateForm);
  // "Settings": "DownloadTermWay" (0), "DownloadTermHour" (1). The hours are
  // text: read formats the stored integer, write stores the text's leading
  // integer (0 when it has none).
  void ExchangeDownloadTerm(char direction, qint32& way, QString& hours);
  // Column widths, entry "cw%02d" of the 1-based column; on read the caller's
  // current width is the default. Stored defaults: "FolderColumn" 68, 224, 64;
  // "AqColumn" 216; "PropColumn" 110, 140 (see DefaultColumnWidth).
  void ExchangeFolderColumnWidth(char direction, int column, qint32& width);
  void ExchangeDeviceColumnWidth(char direction, int column, qint32& width);
  void ExchangePropertyColumnWidth(char direction, int column, qint32& width);
  // "CurrentMonitor" + serial as "%08X": the nine monitor entries.
  void ExchangeMonitorSettings(char direction, quint32 serial, MonitorSettings& settings);
  // "SaveFolder" / entry (the serial as 8 upper-case hex digits). Read falls
  // back to DefaultDataFolder() + "/" + entry, also for a stored value longer
  // than 259 bytes, which only an outside edit can produce and which the
  // 260-byte folder fields could not hold.
  void ExchangeSaveFolder(char direction, const QString& entry, QString& path);
  // Read-only: all of "eMail" and "eMailTo", with the active address list built.
  MailSettings LoadMailSettings();
};

// The entry name of a column width: "cw%02d".
QString ColumnEntryName(int column);
// The stored default of a column width section ("FolderColumn", "AqColumn",
// "PropColumn") and 1-based column; 0 for a column the section does not have.
qint32 DefaultColumnWidth(const QString& section, int column);
// The section of a logger's monitor settings: "CurrentMonitor" + "%08X".
QString MonitorSectionName(quint32 serial);
// The leading decimal integer of a text ("12h" -> 12, "x" -> 0), as the C
// library reads it: leading white space, an optional sign, digits; values
// beyond 32 bits are clamped.
qint32 LeadingInteger(const QString& text);

// How the users of stored values repair values out of range.
// "AQListViewStyle": 0 (large icons) and 3 (report view) stay, all else is 0.
qint32 EffectiveListViewStyle(qint32 stored);
// "ActiveTab": 0 (download) and 1 (recording start) stay, all else is 0.
qint32 EffectiveActiveTab(qint32 stored);
// "DateForm": 0 … 6 stay, all else formats like 0.
qint32 EffectiveDateForm(qint32 stored);
// "frameX" / "frameY": a coordinate below 0 or beyond the desktop's client
// extent minus 30 becomes 16.
qint32 EffectiveFrameCoordinate(qint32 stored, qint32 desktopExtent);
// "KokiListHeight": at least 50, then at most the tab frame's client height
// minus 50.
qint32 EffectiveDeviceListHeight(qint32 stored, qint32 tabFrameHeight);

}  // namespace aq50
