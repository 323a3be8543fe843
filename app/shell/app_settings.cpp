/*
 * Maps the program's settings to section and entry pairs in a QSettings store, in both directions.
 * Calls that take a direction go mostly through the small Exchange helpers, which either fill the
 * caller's variable from the store, with a default, or save it. They all end in GetInt, WriteInt,
 * GetString or WriteString, which open a Store of their own for the one access. Range repair is
 * not part of reading: integers are handed out as found, and callers pass them through the
 * Effective functions at the end, together with the current window sizes where these matter.
 */
#include "app_settings.h"

#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <iterator>
#include <limits>

#include "utilities.h"

namespace aq50 {

namespace {

// Entries of "Settings".
constexpr char kExecGraph[] = "ExecGraph";
constexpr char kDownloadNameWay[] = "DownloadNameWay";
constexpr char kFilenameRule[] = "FilenameRule";
constexpr char kListViewStyle[] = "AQListViewStyle";
constexpr char kWhenConnectAq[] = "WhenConnectAQ";
constexpr char kShowDataConnecting[] = "ShowDataConnecting";
constexpr char kShowDataIntvl[] = "ShowDataIntvl";
constexpr char kActiveTab[] = "ActiveTab";
constexpr char kDateForm[] = "DateForm";
constexpr char kDownloadTermWay[] = "DownloadTermWay";
constexpr char kDownloadTermHour[] = "DownloadTermHour";
// Entries of "position".
constexpr char kFrameX[] = "frameX";
constexpr char kFrameY[] = "frameY";
constexpr char kListHeight[] = "KokiListHeight";
// Entries of a "CurrentMonitor" section.
constexpr char kIntvl[] = "Intvl";
constexpr char kViewDataNum[] = "viewDataNum";
constexpr char kGraphOn[] = "graphON";
constexpr char kDataColour[] = "chDataColor";
constexpr char kBackColour[] = "chBackColor";
constexpr char kGraphBackColour[] = "graBackColor";
constexpr char kGraphChan1Colour[] = "graChan1Color";
constexpr char kGraphChan2Colour[] = "graChan2Color";
constexpr char kGraphChan3Colour[] = "graChan3Color";
// Entries of "eMail" and "eMailTo".
constexpr char kUseEmail[] = "UseEmail";
constexpr char kSubject[] = "Subject";
constexpr char kAddrFrom[] = "addrFrom";
constexpr char kNameFrom[] = "nameFrom";
constexpr char kSmtpName[] = "SmtpName";
// The spelling is part of the stored key. Changing it would leave existing values unread and give
// every user the default again.
constexpr char kIntvlMinutes[] = "IntvlMunite";
constexpr char kSendWay[] = "SendWay";
constexpr char kAddrNum[] = "AddrNum";
constexpr char kCheckSuffix[] = "chk";

// Defaults.
constexpr qint32 kDefaultExecGraph = 1;
constexpr qint32 kDefaultDownloadNameWay = 1;
constexpr qint32 kDefaultFilenameRule = 1;
constexpr qint32 kDefaultListViewStyle = 0;
constexpr qint32 kDefaultWhenConnectAq = 0;
constexpr qint32 kDefaultShowDataConnecting = 0;
constexpr qint16 kDefaultShowDataIntvl = 60;
constexpr qint32 kDefaultActiveTab = 0;
constexpr qint32 kDefaultDateForm = 4;
constexpr qint32 kDefaultDownloadTermWay = 0;
constexpr qint32 kDefaultDownloadTermHour = 1;
constexpr qint32 kDefaultFramePosition = 32;
constexpr qint32 kDefaultListHeight = 165;

// Index 0 is column 1. The array length is also the number of columns DefaultColumnWidth knows, so
// a width added here makes one more column valid.
constexpr qint32 kDefaultFolderColumns[] = {68, 224, 64};
constexpr qint32 kDefaultDeviceColumns[] = {216};
constexpr qint32 kDefaultPropertyColumns[] = {110, 140};

// Repair rules.
constexpr qint32 kStyleLargeIcons = 0;
constexpr qint32 kStyleReport = 3;
constexpr qint32 kLastTab = 1;
constexpr qint32 kLastDateForm = 6;
constexpr qint32 kFrameMargin = 30;
constexpr qint32 kFrameFallback = 16;
constexpr qint32 kMinListHeight = 50;

// The store as the last writer left it. Each caller gets its own QSettings,
// which re-reads the file when another process has changed it.
class Store {
 public:
  // Both names together select the store, so a change to either starts with an empty one and
  // leaves the saved settings behind.
  Store() : settings_(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsApplication)) {
    // Only the current user's store counts, as with the registry.
    settings_.setFallbacksEnabled(false);
  }
  QSettings* operator->() { return &settings_; }

 private:
  QSettings settings_;
};

// QSettings takes the text before the slash as the group: "position" and "frameX" give
// "position/frameX". A slash inside the entry would open a further group.
QString Key(const QString& section, const QString& entry) { return section + QLatin1Char('/') + entry; }

// Reading and Writing are both false for a direction other than the two constants. The helpers
// therefore test each one, and must not treat "not reading" as writing.
bool Reading(char direction) { return direction == kSettingsRead; }
bool Writing(char direction) { return direction == kSettingsWrite; }

// One 32-bit member in "Settings" (or another section).
void Exchange(AppSettings& s, char direction, const char* section, const char* entry, qint32 defaultValue,
              qint32& member) {
  const QString sec = QString::fromLatin1(section);
  const QString ent = QString::fromLatin1(entry);
  // A read overwrites the member even when the entry is missing, because GetInt then returns the
  // default.
  if (Reading(direction)) member = s.GetInt(sec, ent, defaultValue);
  else if (Writing(direction)) s.WriteInt(sec, ent, member);
}

// A 16-bit member: read keeps the low 16 bits, write sign-extends.
void Exchange16(AppSettings& s, char direction, const QString& section, const char* entry, qint16 defaultValue,
                qint16& member) {
  const QString ent = QString::fromLatin1(entry);
  // The narrowing wraps and does not clamp: a stored 70000 reads as 4464, and 40000 as -25536. A
  // later write stores the narrowed number in place of the old one.
  if (Reading(direction)) member = static_cast<qint16>(s.GetInt(section, ent, defaultValue));
  else if (Writing(direction)) s.WriteInt(section, ent, member);
}

void ExchangeColour(AppSettings& s, char direction, const QString& section, const char* entry, Colour defaultValue,
                    Colour& member) {
  const QString ent = QString::fromLatin1(entry);
  // The casts keep all 32 bits. A colour of 0xFF000000 is stored as -16777216 and comes back as
  // the same colour.
  if (Reading(direction))
    member = static_cast<Colour>(s.GetInt(section, ent, static_cast<qint32>(defaultValue)));
  else if (Writing(direction))
    s.WriteInt(section, ent, static_cast<qint32>(member));
}

// The width must be initialised before a read, since it is the fallback for a missing entry;
// DefaultColumnWidth can supply it. The column number is not checked here, so a write for column 9
// creates "cw09".
void ExchangeColumn(AppSettings& s, char direction, const char* section, int column, qint32& width) {
  const QString sec = QString::fromLatin1(section);
  const QString ent = ColumnEntryName(column);
  if (Reading(direction)) width = s.GetInt(sec, ent, width);
  else if (Writing(direction)) s.WriteInt(sec, ent, width);
}

}  // namespace

qint32 AppSettings::GetInt(const QString& section, const QString& entry, qint32 defaultValue) {
  Store store;
  // An invalid variant means that the key is absent. A key that is present but unusable is caught
  // by the range and conversion test below, and ends in the same default.
  const QVariant value = store->value(Key(section, entry));
  if (!value.isValid()) return defaultValue;
  bool ok = false;
  // Converting to 64 bits first leaves room to notice numbers that do not fit 32 bits. It also
  // accepts digits held as text, which is how an INI file returns them.
  const qlonglong n = value.toLongLong(&ok);
  // The registry's DWORD is unsigned; a value written as unsigned 32 bits reads
  // back as the same bits.
  if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<quint32>::max())
    return defaultValue;
  // Going through quint32 keeps the bit pattern: 4294967295 and -1 both come out as -1.
  return static_cast<qint32>(static_cast<quint32>(n));
}

void AppSettings::WriteInt(const QString& section, const QString& entry, qint32 value) {
  Store store;
  store->setValue(Key(section, entry), value);
  // setValue may keep the change in memory for a while. The sync puts it into permanent storage
  // before the call returns, and takes in changes other processes have made.
  store->sync();
}

QString AppSettings::GetString(const QString& section, const QString& entry, const QString& defaultValue) {
  Store store;
  const QVariant value = store->value(Key(section, entry));
  // Only a missing key gives the default; an entry that holds an empty text is returned as empty.
  if (!value.isValid()) return defaultValue;
  // A value edited by hand with unquoted commas reads as a list.
  if (value.metaType().id() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

void AppSettings::WriteString(const QString& section, const QString& entry, const QString& value) {
  Store store;
  store->setValue(Key(section, entry), value);
  store->sync();
}

void AppSettings::ExchangeDownloadOptions(char direction, qint32& execGraph, qint32& downloadNameWay) {
  Exchange(*this, direction, kSectionSettings, kExecGraph, kDefaultExecGraph, execGraph);
  Exchange(*this, direction, kSectionSettings, kDownloadNameWay, kDefaultDownloadNameWay, downloadNameWay);
}

void AppSettings::ExchangeFileNameRule(char direction, qint32& rule) {
  Exchange(*this, direction, kSectionSettings, kFilenameRule, kDefaultFilenameRule, rule);
}

// The coordinates pass through unrepaired in both directions. EffectiveFrameCoordinate needs the
// desktop's extent, which is not known here.
void AppSettings::ExchangeWindowPosition(char direction, qint32& x, qint32& y) {
  Exchange(*this, direction, kSectionPosition, kFrameX, kDefaultFramePosition, x);
  Exchange(*this, direction, kSectionPosition, kFrameY, kDefaultFramePosition, y);
}

// The returned height is the same raw value the member holds, so it still has to go through
// EffectiveDeviceListHeight before it is used for layout.
qint32 AppSettings::ExchangeDeviceListHeight(char direction, qint32& height) {
  Exchange(*this, direction, kSectionPosition, kListHeight, kDefaultListHeight, height);
  return height;
}

void AppSettings::ExchangeListViewStyle(char direction, qint32& style) {
  Exchange(*this, direction, kSectionSettings, kListViewStyle, kDefaultListViewStyle, style);
}

// A write stores all five values, WhenConnectExec included, as the caller holds them. To change
// only one, read the group first, or the others are overwritten with whatever the variables
// contain.
void AppSettings::ExchangeAppOptions(char direction, qint32& whenConnectAq, qint32& showDataConnecting,
                                     qint16& showDataIntvl, qint32& whenConnectExec, qint32& appOndoMode) {
  Exchange(*this, direction, kSectionSettings, kWhenConnectAq, kDefaultWhenConnectAq, whenConnectAq);
  Exchange(*this, direction, kSectionSettings, kShowDataConnecting, kDefaultShowDataConnecting, showDataConnecting);
  Exchange16(*this, direction, QString::fromLatin1(kSectionSettings), kShowDataIntvl, kDefaultShowDataIntvl,
             showDataIntvl);
  Exchange(*this, direction, kSectionSettings, kEntryWhenConnectExec, kDefaultWhenConnectExec, whenConnectExec);
  Exchange(*this, direction, kSectionSettings, kEntryAppOndoMode, kDefaultAppOndoMode, appOndoMode);
}

void AppSettings::ExchangeActiveTab(char direction, qint32& activeTab) {
  Exchange(*this, direction, kSectionSettings, kActiveTab, kDefaultActiveTab, activeTab);
}

void AppSettings::ExchangeDateForm(char direction, qint32& dateForm) {
  Exchange(*this, direction, kSectionSettings, kDateForm, kDefaultDateForm, dateForm);
}

void AppSettings::ExchangeDownloadTerm(char direction, qint32& way, QString& hours) {
  Exchange(*this, direction, kSectionSettings, kDownloadTermWay, kDefaultDownloadTermWay, way);
  const QString sec = QString::fromLatin1(kSectionSettings);
  const QString ent = QString::fromLatin1(kDownloadTermHour);
  // The text does not survive a round trip as typed: "12h" is stored as 12 and read back as "12".
  if (Reading(direction)) hours = QString::number(GetInt(sec, ent, kDefaultDownloadTermHour));
  else if (Writing(direction)) WriteInt(sec, ent, LeadingInteger(hours));
}

void AppSettings::ExchangeFolderColumnWidth(char direction, int column, qint32& width) {
  ExchangeColumn(*this, direction, kSectionFolderColumn, column, width);
}

void AppSettings::ExchangeDeviceColumnWidth(char direction, int column, qint32& width) {
  ExchangeColumn(*this, direction, kSectionDeviceColumn, column, width);
}

void AppSettings::ExchangePropertyColumnWidth(char direction, int column, qint32& width) {
  ExchangeColumn(*this, direction, kSectionPropertyColumn, column, width);
}

void AppSettings::ExchangeMonitorSettings(char direction, quint32 serial, MonitorSettings& m) {
  const QString sec = MonitorSectionName(serial);
  // A fresh object supplies the defaults, so they are kept in one place, the member initialisers
  // of MonitorSettings. What m held before a read has no influence on the result.
  const MonitorSettings d;
  Exchange16(*this, direction, sec, kIntvl, d.interval, m.interval);
  Exchange16(*this, direction, sec, kViewDataNum, d.viewDataNum, m.viewDataNum);
  // This member has 32 bits but its section name is a QString made at run time, while Exchange
  // takes the section as a char pointer, so the two primitives are called directly.
  if (Reading(direction)) m.graphOn = GetInt(sec, QString::fromLatin1(kGraphOn), d.graphOn);
  else if (Writing(direction)) WriteInt(sec, QString::fromLatin1(kGraphOn), m.graphOn);
  ExchangeColour(*this, direction, sec, kDataColour, d.dataColour, m.dataColour);
  ExchangeColour(*this, direction, sec, kBackColour, d.backColour, m.backColour);
  ExchangeColour(*this, direction, sec, kGraphBackColour, d.graphBackColour, m.graphBackColour);
  ExchangeColour(*this, direction, sec, kGraphChan1Colour, d.graphChan1Colour, m.graphChan1Colour);
  ExchangeColour(*this, direction, sec, kGraphChan2Colour, d.graphChan2Colour, m.graphChan2Colour);
  ExchangeColour(*this, direction, sec, kGraphChan3Colour, d.graphChan3Colour, m.graphChan3Colour);
}

void AppSettings::ExchangeSaveFolder(char direction, const QString& entry, QString& path) {
  const QString sec = QString::fromLatin1(kSectionSaveFolder);
  if (Reading(direction)) {
    // The fallback is worked out for each read and is not saved, so a logger without an entry
    // follows DefaultDataFolder until a path is written for it.
    const QString fallback = DefaultDataFolder() + QLatin1Char('/') + entry;
    const QString stored = GetString(sec, entry, fallback);
    // An overlong value is replaced only in the caller's path. The store keeps it until the next
    // write.
    path = PathFitsBuffer(stored) ? stored : fallback;
  } else if (Writing(direction)) {
    WriteString(sec, entry, path);
  }
}

MailSettings AppSettings::LoadMailSettings() {
  const QString mail = QString::fromLatin1(kSectionMail);
  const QString to = QString::fromLatin1(kSectionMailTo);
  MailSettings m;
  // The member's initialiser doubles as the default here, as it does for intervalMinutes and
  // sendWay below.
  m.useEmail = GetInt(mail, QString::fromLatin1(kUseEmail), m.useEmail);
  m.subject = GetString(mail, QString::fromLatin1(kSubject), QString());
  m.addrFrom = GetString(mail, QString::fromLatin1(kAddrFrom), QString());
  m.nameFrom = GetString(mail, QString::fromLatin1(kNameFrom), QString());
  m.smtpName = GetString(mail, QString::fromLatin1(kSmtpName), QString());
  m.intervalMinutes = GetInt(mail, QString::fromLatin1(kIntvlMinutes), m.intervalMinutes);
  m.sendWay = GetInt(mail, QString::fromLatin1(kSendWay), m.sendWay);
  m.addressCount = static_cast<qint16>(GetInt(to, QString::fromLatin1(kAddrNum), 0));
  // A stored count of 65535 narrows to -1, so the loop is skipped and the lists stay empty. The
  // counter is an int so that it can pass the largest qint16 count, 32767, and end the loop.
  for (int k = 1; k <= m.addressCount; ++k) {
    // For k = 7 this gives "addr007", and "addr007chk" for its check. Three digits are the minimum
    // width, so 1000 gives "addr1000".
    const QString name = QStringLiteral("addr%1").arg(k, 3, 10, QLatin1Char('0'));
    // A missing address is added as an empty text, not skipped. That keeps addresses and checks
    // equally long, and the shared index below relies on it.
    m.addresses.append(GetString(to, name, QString()));
    m.checks.append(static_cast<qint16>(GetInt(to, name + QLatin1String(kCheckSuffix), 0)));
  }
  for (qsizetype i = 0; i < m.addresses.size(); ++i)
    if (m.checks[i] != 0) m.activeAddresses.append(m.addresses[i]);
  return m;
}

// Column 3 gives "cw03" and column 12 gives "cw12". These names are stored keys, so the padding
// has to stay.
QString ColumnEntryName(int column) { return QStringLiteral("cw%1").arg(column, 2, 10, QLatin1Char('0')); }

qint32 DefaultColumnWidth(const QString& section, int column) {
  // Taking the array by reference in a generic lambda keeps its length, so std::size works for all
  // three tables; a pointer parameter would lose it.
  auto pick = [column](const auto& widths) -> qint32 {
    const auto count = static_cast<int>(std::size(widths));
    // The range test comes before the index. In the property list, column 2 reads widths[1], which
    // is 140, while columns 0 and 3 give 0.
    return column >= 1 && column <= count ? widths[column - 1] : 0;
  };
  if (section == QLatin1String(kSectionFolderColumn)) return pick(kDefaultFolderColumns);
  if (section == QLatin1String(kSectionDeviceColumn)) return pick(kDefaultDeviceColumns);
  if (section == QLatin1String(kSectionPropertyColumn)) return pick(kDefaultPropertyColumns);
  return 0;
}

QString MonitorSectionName(quint32 serial) {
  // Serial 0x1A2B gives "CurrentMonitor00001A2B". toUpper applies to the digits alone; applied to
  // the whole text it would change the prefix too.
  return QLatin1String(kSectionMonitorPrefix) + QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

qint32 LeadingInteger(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  // Tab to carriage return are the codes 9 to 13. With the blank they are the characters that
  // isspace accepts in the C locale.
  while (i < n && (text[i] == QLatin1Char(' ') || (text[i] >= QLatin1Char('\t') && text[i] <= QLatin1Char('\r'))))
    ++i;
  bool negative = false;
  // One sign at most is taken. In "+-5" the digit loop then meets the minus sign, finds no digits
  // and leaves 0.
  if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  qint64 value = 0;
  // One more than the largest qint32, which is the magnitude of the smallest, so that -2147483648
  // can still be reached after the sign is applied.
  constexpr qint64 kLimit = qint64{std::numeric_limits<qint32>::max()} + 1;
  // Capping at every digit keeps the product far below the 64-bit limit, however long the text is.
  // "99999999999" stops growing at 2147483648, and the final clamp makes it 2147483647.
  for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
    value = std::min(kLimit, value * 10 + (text[i].unicode() - u'0'));
  if (negative) value = -value;
  return static_cast<qint32>(std::clamp<qint64>(value, std::numeric_limits<qint32>::min(),
                                                std::numeric_limits<qint32>::max()));
}

// Two separate values are tested, not a range: 1 and 2 lie between them and still become 0.
qint32 EffectiveListViewStyle(qint32 stored) {
  return stored == kStyleLargeIcons || stored == kStyleReport ? stored : kStyleLargeIcons;
}

qint32 EffectiveActiveTab(qint32 stored) { return stored >= 0 && stored <= kLastTab ? stored : 0; }

// The repair value differs from the default: a missing entry reads as 4, but a stored 7 becomes 0.
qint32 EffectiveDateForm(qint32 stored) { return stored >= 0 && stored <= kLastDateForm ? stored : 0; }

// Both limits themselves are kept. On an extent of 1920, 0 and 1890 stay, while -1 and 1891 become
// 16.
qint32 EffectiveFrameCoordinate(qint32 stored, qint32 desktopExtent) {
  return stored < 0 || stored > desktopExtent - kFrameMargin ? kFrameFallback : stored;
}

// The upper limit is applied last and so has the final say. With a frame of 400, a stored 20
// becomes 50 and 600 becomes 350; with a frame of 80 the result is 30, below the minimum.
qint32 EffectiveDeviceListHeight(qint32 stored, qint32 tabFrameHeight) {
  return std::min(std::max(stored, kMinListHeight), tabFrameHeight - kMinListHeight);
}

}  // namespace aq50
