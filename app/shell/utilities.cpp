/*
 * Turns what the workflows hold (paths, times, typed text, wire codes, help topics) into checked
 * values and back, with stored preferences and the string table filling in styles and names. Calls
 * without an explicit style, unit, daylight-saving flag or opener look up the current one and go
 * on to the overload that takes it. Failure comes back as a value (false, -1, an empty result or a
 * fallback folder), and only the help functions put a message on the screen themselves. Two
 * function-local statics, the help opener and the English help switch, are the state kept here;
 * both are set through their setters and read without a lock.
 */
#include "utilities.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <utility>

#include "app_prefs.h"
#include "aq50/reading_codes.h"
#include "aq50/shift_jis.h"
#include "string_table.h"
#include "text_ids.h"
#include "text_codec.h"

namespace aq50 {

namespace {

constexpr qsizetype kCompactTimestampLength = 14;
constexpr qsizetype kFolderSearchStop = 2;  // the search for '/' ends at the third character

constexpr char kHelpFolder[] = "help";
constexpr char kHelpIndex[] = "index.html";
constexpr char kHelpAnchorPrefix[] = "topic-";
// The English page for every help file, and its section on a logger that is
// not recognised (what the Japanese "Driver" page says).
constexpr char kEnglishHelpFolder[] = "en";
constexpr char kDriverHelpName[] = "Driver";
constexpr char kEnglishTroubleshooting[] = "troubleshooting";

// 5/9 as a double, the factor applied after 32 has been taken off.
constexpr double kFahrenheitToCelsius = 0.5555555555555556;
constexpr int kFahrenheitUnit = 1;

// The bytes of a C string kept in a byte array: up to the first NUL.
QByteArrayView CString(const QByteArray& text) {
  // The result is a view into the caller's array, so that array must outlive it.
  const qsizetype nul = text.indexOf('\0');
  return nul >= 0 ? QByteArrayView(text).first(nul) : QByteArrayView(text);
}

// The cast matters where char is signed: a lead byte such as 0x95 would otherwise be negative.
bool IsLead(QByteArrayView text, qsizetype i) { return sjis::IsLeadByte(static_cast<uint8_t>(text[i])); }

// The first index at or after `from` where the single-byte character c stands,
// stepping over double-byte characters so that a trail byte never matches; -1
// when there is none.
qsizetype FindSingleByte(QByteArrayView text, char c, qsizetype from) {
  for (qsizetype i = from; i < text.size(); ++i) {
    if (IsLead(text, i)) {
      // Together with the loop's own step this skips the trail byte. The character 表 is 0x95 0x5C,
      // and its second byte would otherwise count as a backslash.
      ++i;
      continue;
    }
    if (text[i] == c) return i;
  }
  return -1;
}

// The local time of t, or nothing before 1970 or beyond what the calendar holds.
std::optional<QDateTime> LocalTime(qint64 t) {
  if (t < 0) return std::nullopt;
  const QDateTime local = QDateTime::fromSecsSinceEpoch(t);
  if (!local.isValid()) return std::nullopt;
  return local;
}

// Takes months 1 to 12 and relies on the twelve month texts having consecutive ids from
// kTextJanuary on. The bytes are UTF-8 because Printed decodes its result as UTF-8.
QByteArray MonthName(int month) { return res::Text(kTextJanuary + month - 1).toUtf8(); }

// printf-style text (UTF-8) formatted once through a buffer on the stack:
// lists and logs format many times in a row.
template <typename... Args>
QString Printed(const char* format, Args... args) {
  char buffer[96];
  // snprintf returns the length the whole text needs without its NUL, even when it had to cut it.
  // So 95 bytes still fit the buffer, while 96 or more take the second pass into an array of the
  // exact size.
  const int length = std::snprintf(buffer, sizeof buffer, format, args...);
  if (length < 0) return {};
  if (static_cast<size_t>(length) < sizeof buffer) return QString::fromUtf8(buffer, length);
  QByteArray whole(length + 1, Qt::Uninitialized);
  std::snprintf(whole.data(), static_cast<size_t>(whole.size()), format, args...);
  return QString::fromUtf8(whole.constData(), length);
}

// A double truncated toward zero into 32 bits; out-of-range values are clamped
// so the conversion stays defined.
qint32 TruncateToInt(double v) {
  // Infinities end here too and give 0, not the nearest limit.
  if (!std::isfinite(v)) return 0;
  if (v <= static_cast<double>(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  if (v >= static_cast<double>(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  return static_cast<qint32>(v);
}

// Built at its first use, so it can be set at any point of the start-up. Until then it holds an
// empty function, which OpenHelpPage tests for before calling.
HelpOpener& InstalledHelpOpener() {
  static HelpOpener opener;
  return opener;
}

}  // namespace

QString CutToPathBuffer(const QString& path) {
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < path.size()) {
    // A surrogate pair is measured and kept as one unit, because half a pair is not a character
    // and has no proper file-system form.
    const qsizetype len = (path[i].isHighSurrogate() && i + 1 < path.size()) ? 2 : 1;
    bytes += QFile::encodeName(path.mid(i, len)).size();
    // Leaves before i moves on, so the character that passes the limit is left out whole.
    if (bytes > kMaxPathBytes) break;
    i += len;
  }
  return path.left(i);
}

QString ProgramFolder() {
  // Qt knows the program's path only once an application object exists; before that the link
  // /proc/self/exe gives it.
  const QString program = QCoreApplication::instance() != nullptr
                              ? QCoreApplication::applicationFilePath()
                              : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  return FolderOfProgramPath(program);
}

QString FolderOfProgramPath(const QString& programPath) {
  // Stopping at index 2 turns "/a/b" into "/a" but leaves "/tavlo" whole, so the result never
  // shrinks to an empty string. An empty path starts at -1 and skips the loop.
  for (qsizetype i = programPath.size() - 1; i >= kFolderSearchStop; --i)
    if (programPath[i] == QLatin1Char('/')) return programPath.left(i);
  return programPath;
}

QString DefaultDataFolder() {
  return DefaultDataFolderIn(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString DefaultDataFolderIn(const QString& documentsFolder) {
  if (documentsFolder.isEmpty() || !QDir().mkpath(documentsFolder)) return ProgramFolder();
  QString folder = documentsFolder + QLatin1Char('/') + res::Text(kTextCompanyFolder);
  // EnsureFolder makes one level only, so the outer folder has to come before the inner one.
  EnsureFolder(folder);
  folder += QLatin1Char('/') + res::Text(kTextApplicationFolder);
  EnsureFolder(folder);
  return folder;
}

QString DefaultDataFolderPath() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return ProgramFolder();
  // Must join the same two texts in the same order as DefaultDataFolderIn, or the path shown would
  // differ from the folder in use.
  return documents + QLatin1Char('/') + res::Text(kTextCompanyFolder) + QLatin1Char('/') +
         res::Text(kTextApplicationFolder);
}

bool EnsureFolder(const QString& path) {
  // Asked first because mkdir reports failure for a folder that already exists.
  if (QFileInfo(path).isDir()) return true;
  return !path.isEmpty() && QDir().mkdir(path);
}

bool FormatDateTime(qint64 time, int formatCode, QString& text) {
  if (formatCode < 0) formatCode = AppPrefs::dateForm();
  const std::optional<QDateTime> local = LocalTime(time);
  if (!local) return false;
  const QDate d = local->date();
  const QTime t = local->time();
  const int y = d.year();
  const int m = d.month();
  const int day = d.day();
  const int h = t.hour();
  const int min = t.minute();
  const int sec = t.second();
  // The month's name, made only for the styles that show it.
  auto name = [m] { return MonthName(m); };
  // Checked after the stored style has replaced a negative code, so a stored value out of range
  // also ends in style 0, a negative one through the default branch.
  switch (formatCode > AppPrefs::kLastDateForm ? 0 : formatCode) {
    case 1: text = Printed("%04d-%d-%d %02d:%02d:%02d", y, m, day, h, min, sec); break;
    // The array returned by name() lives until the end of the statement, so the pointer stays
    // valid during the call.
    case 2: text = Printed("%04d-%s-%d %02d:%02d:%02d", y, name().constData(), day, h, min, sec); break;
    case 3: text = Printed("%d-%d-%04d %02d:%02d:%02d", m, day, y, h, min, sec); break;
    case 4: text = Printed("%s-%d-%04d %02d:%02d:%02d", name().constData(), day, y, h, min, sec); break;
    case 5: text = Printed("%d-%d-%04d %02d:%02d:%02d", day, m, y, h, min, sec); break;
    case 6: text = Printed("%d-%s-%04d %02d:%02d:%02d", day, name().constData(), y, h, min, sec); break;
    default: text = Printed("%04d-%02d-%02d %02d:%02d:%02d", y, m, day, h, min, sec); break;
  }
  return true;
}

QString FormatDateTime(qint64 time, int formatCode) {
  QString text;
  FormatDateTime(time, formatCode, text);
  return text;
}

bool CompactTimestamp(qint64 time, QString& text) {
  text.clear();
  const std::optional<QDateTime> local = LocalTime(time);
  if (!local) return false;
  const QDate d = local->date();
  const QTime t = local->time();
  const QString stamp =
      QString::asprintf("%4d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
  // A year of five digits makes 15 characters and is refused, which keeps the fields of an
  // accepted stamp at fixed positions.
  if (stamp.size() != kCompactTimestampLength) return false;
  text = stamp;
  return true;
}

int CurrentDstFlag() {
  const QDateTime now = QDateTime::currentDateTime();
  if (!now.isValid()) return -1;
  return now.isDaylightTime() ? 1 : 0;
}

qint64 CombineDateAndTime(const QDate& date, const QTime& time) {
  return CombineDateAndTime(date, time, CurrentDstFlag());
}

qint64 CombineDateAndTime(const QDate& date, const QTime& time, int dstFlag) {
  if (!date.isValid() || !time.isValid()) return -1;
  std::tm broken{};
  // Years count from 1900 and months from 0 in this structure: 5 January 2014 is 114, 0, 5.
  broken.tm_year = date.year() - 1900;
  broken.tm_mon = date.month() - 1;
  broken.tm_mday = date.day();
  broken.tm_hour = time.hour();
  broken.tm_min = time.minute();
  broken.tm_sec = time.second();
  // mktime reads the clock time by this flag. Where summer time is one hour ahead, 12:00 on a
  // winter day with flag 1 comes out as 11:00 standard time.
  broken.tm_isdst = dstFlag;
  const std::time_t t = std::mktime(&broken);
  return t == static_cast<std::time_t>(-1) ? -1 : static_cast<qint64>(t);
}

bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QByteArray& text) {
  const QByteArrayView view = CString(text);
  const QByteArray forbidden = text::ToShiftJis(res::Text(kTextForbiddenChars));
  constexpr qsizetype kDriveColonIndex = 1;
  // Allowing the backslash means skipping entry 0, so the backslash must stay the first character
  // of kTextForbiddenChars.
  for (qsizetype k = allowBackslash ? 1 : 0; k < forbidden.size(); ++k) {
    const char c = forbidden[k];
    qsizetype hit = FindSingleByte(view, c, 0);
    // Only the colon at byte 1 is forgiven and the search goes on behind it: "C:/data" has no
    // further colon, but in "C:a:b" the one at byte 3 is still found.
    if (c == ':' && allowDriveColon && hit == kDriveColonIndex) hit = FindSingleByte(view, c, kDriveColonIndex + 1);
    if (hit >= 0) return false;
  }
  return true;
}

bool CheckForbiddenChars(bool allowBackslash, bool allowDriveColon, const QString& text) {
  return CheckForbiddenChars(allowBackslash, allowDriveColon, text::ToShiftJis(text));
}

int MultibyteStateAt(const QByteArray& text, qsizetype n) {
  // Must come before the cast below, where a negative n would turn into a huge unsigned length.
  if (n <= 0) return 0;
  return static_cast<int>(sjis::StateAt(text::ByteView(CString(text)), static_cast<size_t>(n)));
}

bool ContainsMultibyte(const QByteArray& text) { return sjis::ContainsMultibyte(text::ByteView(CString(text))); }

bool ContainsMultibyte(const QString& text) { return ContainsMultibyte(text::ToShiftJis(text)); }

QByteArray TruncateMultibyte(const QByteArray& text, qsizetype n) {
  const QByteArrayView view = CString(text);
  if (n <= 0) return view.isEmpty() ? view.toByteArray() : QByteArray();
  // With n = 2 the bytes 0x61 0x95 0x5C give just 0x61, since the second byte would be a lead
  // without its trail.
  return view.first(static_cast<qsizetype>(sjis::FittingLength(text::ByteView(view), static_cast<size_t>(n))))
      .toByteArray();
}

// One pass records counts and positions, then each rule is tested on those numbers alone, and the
// conversion runs last on text already known to be well formed.
NumberText ParseNumberText(const QString& text) {
  constexpr qsizetype kNone = -1;
  qsizetype inSet = 0;
  int digits = 0;
  qsizetype firstDigit = kNone;
  qsizetype lastDigit = kNone;
  int signs = 0;
  qsizetype lastSign = kNone;
  int stops = 0;
  qsizetype lastStop = kNone;
  qsizetype firstBlankAfterDigit = kNone;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++digits;
      if (firstDigit == kNone) firstDigit = i;
      lastDigit = i;
    } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
      ++signs;
      lastSign = i;
    } else if (c == QLatin1Char('.')) {
      ++stops;
      lastStop = i;
    } else if (c == QLatin1Char(' ')) {
      // The first blank after a digit is enough: if it lies before the last digit, some blank
      // splits the number. "1 2" has it at 1 with the last digit at 2, while in " 3.25 " it is at
      // 5, behind the last digit at 4.
      if (firstDigit != kNone && firstBlankAfterDigit == kNone) firstBlankAfterDigit = i;
    } else {
      continue;
    }
    ++inSet;
  }
  const NumberText invalid;
  // A foreign character skips the count at the loop's end, so inSet falls short of the length.
  // Empty or blank text fails for want of a digit.
  if (inSet != text.size() || digits == 0) return invalid;
  if (firstBlankAfterDigit != kNone && firstBlankAfterDigit < lastDigit) return invalid;
  if (signs > 1) return invalid;
  if (signs == 1) {
    const bool beforeDigit = lastSign == firstDigit - 1;
    // Covers "+.5": sign at 0, stop at 1, first digit at 2. In "- 5" the sign is at 0 and the
    // digit at 2 with no stop between, so neither test holds.
    const bool beforeStop = stops == 1 && lastSign + 1 == lastStop && lastStop == firstDigit - 1;
    if (!beforeDigit && !beforeStop) return invalid;
  }
  if (stops > 1) return invalid;
  if (stops == 1) {
    // "5." fails both tests, its stop at 1 lying behind the only digit at 0; ".5" passes as
    // leading.
    const bool inside = firstDigit < lastStop && lastStop < lastDigit;
    const bool leading = lastStop == firstDigit - 1;
    if (!inside && !leading) return invalid;
  }
  // The rules above leave blanks only at either end and at most one sign in
  // front, which from_chars does not take; the rest converts as it stands.
  QByteArray number = text.trimmed().toLatin1();
  if (number.startsWith('+')) number.remove(0, 1);
  NumberText result;
  const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), result.value);
  // A number too large for a double sets the error and is refused; the end test demands that the
  // whole text was used.
  if (error != std::errc() || end != number.constData() + number.size()) return invalid;
  result.ok = true;
  // Counts every digit typed, leading zeros included: "007" gives 3.
  result.digits = digits;
  return result;
}

double TemperatureForDisplay(quint16 code) {
  return TemperatureForDisplay(code, AppPrefs::appOndoMode());
}

double TemperatureForDisplay(quint16 code, qint32 unit) {
  const double celsius = reading::UnitsOfCode(code);
  if (unit == 0) return celsius;
  // Code 1250 is 25.0 °C and shows as 25 × 9 / 5 + 32 = 77 °F.
  return celsius * 9.0 / 5.0 + 32.0;
}

quint16 TemperatureToCode(double value, bool plain, qint32 unit) {
  // The added half turns the later truncation into rounding: 77 °F gives 1250.5 and so code 1250,
  // even if the factor leaves the product a hair below 25.
  const double raw = (!plain && unit == kFahrenheitUnit)
                         ? reading::CodeOfUnits((value - 32.0) * kFahrenheitToCelsius) + 0.5
                         : reading::CodeOfUnits(value);
  // Going through quint32 keeps the low 16 bits by wrapping: 70000 becomes 4464 and -1 becomes
  // 0xFFFF.
  return static_cast<quint16>(static_cast<quint32>(TruncateToInt(raw)));
}

int DecodeCo2Word(quint16 word) { return reading::DecodeCo2(word); }

bool IsValidChannelCode(quint16 code, int kind) {
  // The range is tested before the cast, or kind 322 would wrap to 66 and pass as CO2.
  return kind >= 0 && kind <= 0xFF && reading::IsReading(code, static_cast<uint8_t>(kind));
}

std::optional<QString> ChooseFolder(UserInterface& ui, const QString& initialPath) {
  const std::optional<QString> chosen = ui.ChooseFolder(initialPath);
  if (!chosen) return std::nullopt;
  return CutToPathBuffer(*chosen);
}

// Hands out a reference so that the setter and the readers share one flag; it is false until set.
bool& EnglishHelp() {
  static bool english = false;
  return english;
}

void SetEnglishHelp(bool english) { EnglishHelp() = english; }

QUrl HelpPageUrl(const QString& helpFile, int topic) {
  // Still needed in English, where it no longer names the folder but tells the driver help apart
  // below.
  const QString base = QFileInfo(helpFile).completeBaseName();
  const QString folder = EnglishHelp() ? QLatin1String(kEnglishHelpFolder) : base;
  const QString page = ProgramFolder() + QLatin1Char('/') + QLatin1String(kHelpFolder) + QLatin1Char('/') + folder +
                       QLatin1Char('/') + QLatin1String(kHelpIndex);
  QUrl url = QUrl::fromLocalFile(page);
  // A topic given by the caller wins over the troubleshooting section.
  if (topic != 0) {
    url.setFragment(QLatin1String(kHelpAnchorPrefix) + QString::number(topic));
  } else if (EnglishHelp() && base == QLatin1String(kDriverHelpName)) {
    url.setFragment(QLatin1String(kEnglishTroubleshooting));
  }
  return url;
}

bool OpenHelp(UserInterface& ui, int topic, const HelpOpener& opener) {
  return OpenHelpPage(ui, HelpPageUrl(res::Text(kTextHelpFile), topic), opener);
}

bool OpenHelpPage(UserInterface& ui, const QUrl& page, const HelpOpener& opener) {
  // The file is tested first because a browser may start happily on a missing page. toLocalFile
  // drops the anchor, so the test sees the plain path, and an empty opener is caught before the
  // call, which would throw.
  if (QFileInfo(page.toLocalFile()).isFile() && opener && opener(page)) return true;
  ui.ShowMessage(Notice(kTextHelpFailed), MessageIcon::Warning, MessageButtons::Ok);
  return false;
}

void SetHelpOpener(HelpOpener opener) { InstalledHelpOpener() = std::move(opener); }

bool OpenHelp(UserInterface& ui, int topic) { return OpenHelp(ui, topic, InstalledHelpOpener()); }

}  // namespace aq50
