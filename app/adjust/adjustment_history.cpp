/*
 * Turns the 80-byte history block of a logger into records and back, decides which block follows
 * an adjustment or a reset, and renders records as list rows and log lines. Records count from the
 * first up to the first one that is not present, and the list and both block builders rest on that
 * count. The builders return new blocks and leave their argument alone, so the caller has to send
 * the result to the logger itself. Log lines are built as text first and appended to the file in a
 * separate step, which reports failure as a cause number instead of showing anything.
 */
#include "adjustment_history.h"

#include <QCoreApplication>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "app_prefs.h"
#include "aq50/reading_codes.h"
#include "aq50/le_bytes.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"
#include "date_time_text.h"

namespace aq50::adjust {
namespace {

// Four records of 15 bytes end at 60, so the first double takes bytes 60 to 67 and the second 68
// to 75.
constexpr size_t kSlopeOffset[kSlotsPerTab] = {60, 68};
constexpr int kMaxChannelOfRecord = 4;

// Texts of the history list (shown, so translated) and of the log (kept in the
// log file's own words).
const char* const kListInitialised = QT_TRANSLATE_NOOP("aq50::adjust::AdjustmentHistory", "初期化しました");
const char* const kLogOnePoint = "１点補正";
const char* const kLogTwoPoints = "２点補正";
const char* const kLogInitialised = "初期化";
const char* const kLogTabCo2 = "CO2";
const char* const kLogTabClimate = "Temp/Humi";

// The sound range of a stored cumulative slope: what a logger's 16-bit slope
// can come from.
constexpr double kSoundSlopeLow = 0.5;
// Excluded bound: 32767.5 would round away from zero to 32768, one more than a signed 16-bit slope
// can hold.
constexpr double kSoundSlopeHigh = 32767.5;

// Offsets within a record.
constexpr size_t kChannelAt = 0, kKindAt = 1, kTimeAt = 2, kRawAt = 6, kUnitAt = 14;

// Reads by absolute offset, so the fields need no alignment: record 3 starts at 45, its time is at
// 47 and its unit at 59. The caller must have checked that 15 bytes follow at.
HistoryRecord ParseRecord(const bytes::LeReader& in, size_t at) {
  HistoryRecord r;
  r.channel = in.U8(at + kChannelAt);
  r.kind = in.U8(at + kKindAt);
  r.time = in.U32(at + kTimeAt);
  for (size_t i = 0; i < 4; ++i) r.raw[i] = in.I16(at + kRawAt + 2 * i);
  r.unit = in.U8(at + kUnitAt);
  return r;
}

// Mirror of ParseRecord; both take their offsets from the same constants, so a layout change
// reaches reading and writing together.
void PutRecord(bytes::LeWriter& out, size_t at, const HistoryRecord& r) {
  out.U8(at + kChannelAt, r.channel);
  out.U8(at + kKindAt, r.kind);
  out.U32(at + kTimeAt, r.time);
  for (size_t i = 0; i < 4; ++i) out.I16(at + kRawAt + 2 * i, r.raw[i]);
  out.U8(at + kUnitAt, r.unit);
}

// One raw step is a tenth: 253 gives "25.3" and -5 gives "-0.5".
QString Tenths(int16_t raw) { return QString::asprintf("%.1f", raw / 10.0); }

// A CO2 raw value as ppm, empty when its code carries no value.
QString Ppm(int16_t raw) {
  // Both tests must hold before the text is left empty. A decoded value that merely equals the
  // missing marker, from a code that does carry a value, is still printed as a number.
  const int ppm = reading::DecodeCo2(static_cast<quint16>(raw));
  return ppm == reading::kCo2Missing && reading::IsCo2NoValue(static_cast<uint16_t>(raw)) ? QString()
                                                                                          : QString::number(ppm);
}

// Fills the "%1 --> %2" format of the string table with two values.
QString Pair(int formatId, const QString& first, const QString& second, bool tenths, int16_t r1, int16_t r2) {
  // With tenths set the two ready texts are ignored and the raw values are formatted instead.
  if (tenths) return res::Format(formatId, Tenths(r1), Tenths(r2));
  return res::Format(formatId, first, second);
}

// Works on a copy and replaces character by character, so the length stays the same. CR, LF and
// tab are in the control category; the Unicode line and paragraph separators have categories of
// their own and are therefore tested by name.
QString SafeName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe) {
    if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
      c = QLatin1Char('?');
    }
  }
  return safe;
}

// Printed as a signed number: 4294967295 comes out as "-1".
QString Serial(uint32_t serial) { return QString::number(static_cast<int32_t>(serial)); }

// Cause numbers of the log's file errors, as the message shows them.
constexpr int kCauseAccessDenied = 5;
// This cause and the sharing violation do not come from an errno value; the append sets them
// itself.
constexpr int kCauseInvalidFile = 6;
constexpr int kCauseSharingViolation = 11;
// How long the append waits for another program's lock on the log.
constexpr int kLogLockWaitMs = 500;
constexpr int kLogLockStepMs = 20;

// Folds errno values into the few cause numbers the message knows. An error not listed becomes 1,
// the generic cause.
int CauseOf(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kCauseAccessDenied;
    case EIO:
      return 10;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return 13;
    default:
      return 1;
  }
}

}  // namespace

// An initialisation record is present whatever its channel byte holds. An adjustment also needs a
// channel from 1 to 4, so a zero-filled record, with kind 0, is not present and ends the count.
bool HistoryRecord::IsPresent() const {
  if (kind == static_cast<uint8_t>(RecordKind::Initialisation)) return true;
  return channel >= 1 && channel <= kMaxChannelOfRecord &&
         (kind == static_cast<uint8_t>(RecordKind::OnePoint) || kind == static_cast<uint8_t>(RecordKind::TwoPoints));
}

bool HistoryRecord::IsAdjustmentOf(int ch) const {
  return channel == ch &&
         (kind == static_cast<uint8_t>(RecordKind::OnePoint) || kind == static_cast<uint8_t>(RecordKind::TwoPoints));
}

// Fewer than 80 bytes give an empty block with slopes of 0.0, which StoredSlope then rejects as
// below its lowest sound slope. Bytes beyond 80 are ignored.
HistoryBlock HistoryBlock::Parse(std::span<const uint8_t> bytes80) {
  HistoryBlock block;
  if (bytes80.size() < static_cast<size_t>(kHistoryBlockSize)) return block;
  const bytes::LeReader in(bytes80);
  for (size_t i = 0; i < block.records.size(); ++i) block.records[i] = ParseRecord(in, i * kHistoryRecordSize);
  for (size_t s = 0; s < block.slopes.size(); ++s) block.slopes[s] = in.F64(kSlopeOffset[s]);
  return block;
}

// The array starts zeroed, which is what fills bytes 76 to 79 behind the second slope.
std::array<uint8_t, kHistoryBlockSize> HistoryBlock::Bytes() const {
  std::array<uint8_t, kHistoryBlockSize> bytes{};
  bytes::LeWriter out(bytes);
  for (size_t i = 0; i < records.size(); ++i) PutRecord(out, i * kHistoryRecordSize, records[i]);
  for (size_t s = 0; s < slopes.size(); ++s) out.F64(kSlopeOffset[s], slopes[s]);
  return bytes;
}

// The size test comes before the access, so four present records stop the loop at 4 without
// reading a fifth.
int HistoryBlock::Count() const {
  int n = 0;
  while (n < kHistoryRecords && records[static_cast<size_t>(n)].IsPresent()) ++n;
  return n;
}

std::vector<HistoryRecord> HistoryBlock::Present() const {
  return {records.begin(), records.begin() + Count()};
}

double StoredSlope(const HistoryBlock& block, Tab tab, int slot, int16_t loggerSlope) {
  const int channel = ChannelOf(tab, slot);
  bool adjusted = false;
  // All four records are searched, including those behind a gap that Count leaves out.
  for (const HistoryRecord& r : block.records) adjusted = adjusted || r.IsAdjustmentOf(channel);
  const double kept = block.slopes[static_cast<size_t>(slot)];
  // The rounding test ties the precise value to the logger: a kept 1012.4 is used while the logger
  // reports 1012, but if it reports 1013 the slope was changed elsewhere and 1013.0 is returned.
  // The finite test comes first, so NaN and infinity are refused before the range is looked at.
  const bool sound = std::isfinite(kept) && kept >= kSoundSlopeLow && kept < kSoundSlopeHigh &&
                     RoundHalfAway(kept) == static_cast<double>(loggerSlope);
  if (adjusted && sound) return kept;
  return static_cast<double>(loggerSlope);
}

HistoryBlock WithAdjustment(const HistoryBlock& block, std::span<const HistoryRecord> added,
                            const std::array<double, kSlotsPerTab>& slopes) {
  // A copy of all four records: those after a gap stay where they are until
  // a new record takes their place.
  HistoryBlock out = block;
  // Counted once and then advanced by hand. Counting again after each write could jump over old
  // records behind a gap.
  auto n = static_cast<size_t>(block.Count());
  for (const HistoryRecord& r : added) {
    if (n < out.records.size()) {
      out.records[n++] = r;
    } else {
      // The shift drops the oldest and frees the last place. Records A B C D with E and F added
      // become B C D E, then C D E F.
      std::shift_left(out.records.begin(), out.records.end(), 1);
      out.records.back() = r;
    }
  }
  out.slopes = slopes;
  return out;
}

HistoryBlock WithReset(const HistoryBlock& block, uint32_t time, bool fahrenheit) {
  HistoryRecord reset;
  reset.channel = 0;
  reset.kind = static_cast<uint8_t>(RecordKind::Initialisation);
  reset.time = time;
  reset.unit = fahrenheit ? 1 : 0;
  // A reset starts a fresh block: the records that count, then its own.
  HistoryBlock counted;
  // Only the counted records are copied into an empty block, so leftovers behind a gap vanish.
  // With four counted, WithAdjustment drops the oldest to make room for the reset record.
  const std::vector<HistoryRecord> present = block.Present();
  std::copy(present.begin(), present.end(), counted.records.begin());
  return WithAdjustment(counted, std::span<const HistoryRecord>(&reset, 1), {kNeutralSlope, kNeutralSlope});
}

std::vector<HistoryRow> HistoryRows(Tab tab, const HistoryBlock& block, int dateForm) {
  // One read of the stored style serves every row.
  if (dateForm < 0) dateForm = AppPrefs::dateForm();
  std::vector<HistoryRow> rows;
  int number = 0;
  for (const HistoryRecord& r : block.Present()) {
    HistoryRow row;
    row.number = QString::number(++number);
    row.time = FormatDateTime(static_cast<qint64>(r.time), dateForm);
    const auto kind = static_cast<RecordKind>(r.kind);
    const bool initialised = kind == RecordKind::Initialisation;
    if (!initialised) row.channel = QString::number(r.channel);
    // The translation context must stay the same string as in the QT_TRANSLATE_NOOP above, or the
    // lookup misses the entry. Present returns no kinds but the three, so the last branch is the
    // initialisation.
    row.kind = kind == RecordKind::OnePoint    ? res::Text(kTextAdjustOnePoint)
               : kind == RecordKind::TwoPoints ? res::Text(kTextAdjustTwoPoints)
                                               : QCoreApplication::translate("aq50::adjust::AdjustmentHistory", kListInitialised);
    // On the CO2 tab only channel 1 shows values; a record of another channel keeps its row with
    // the values left empty.
    if (!initialised && (tab == Tab::Climate || r.channel == 1)) {
      const bool tenths = tab == Tab::Climate;
      const int format = tenths ? kTextHistoryTenthsFormat : kTextHistoryTextFormat;
      const QString first = Pair(format, Ppm(r.raw[0]), Ppm(r.raw[1]), tenths, r.raw[0], r.raw[1]);
      row.values = first;
      if (kind == RecordKind::TwoPoints) {
        row.values += QStringLiteral(" / ") + Pair(format, Ppm(r.raw[2]), Ppm(r.raw[3]), tenths, r.raw[2], r.raw[3]);
      }
    }
    rows.push_back(row);
  }
  return rows;
}

QString LogLine(Tab tab, const HistoryRecord& r, const LogContext& context) {
  const bool two = r.kind == static_cast<uint8_t>(RecordKind::TwoPoints);
  QStringList fields{FormatDateTime(static_cast<qint64>(r.time), context.dateForm), SafeName(context.deviceName),
                     Serial(context.serial), QStringLiteral("CH:%1").arg(r.channel),
                     QString::fromUtf8(two ? kLogTwoPoints : kLogOnePoint)};
  const bool reserved = tab == Tab::Co2 && r.channel != 1;
  // A reserved CO2 channel logs empty texts around the arrow instead of what was typed.
  auto typed = [&](size_t i) { return reserved ? QString() : context.typed[i]; };
  if (tab == Tab::Climate) {
    // Raw values lie as before-1, after-1, before-2, after-2, so each neighbouring pair makes one
    // "before-->after" field.
    fields << Tenths(r.raw[0]) + QStringLiteral("-->") + Tenths(r.raw[1]);
    if (two) fields << Tenths(r.raw[2]) + QStringLiteral("-->") + Tenths(r.raw[3]);
  } else {
    fields << typed(0) + QStringLiteral("-->") + typed(1);
    if (two) fields << typed(2) + QStringLiteral("-->") + typed(3);
  }
  fields << QString(r.unit == 1 ? QLatin1Char('F') : QLatin1Char('C'));
  return fields.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

// Same field order as LogLine, but the tab's name stands in place of the channel number and there
// are no value fields.
QString ResetLogLine(Tab tab, uint32_t time, bool fahrenheit, const LogContext& context) {
  const QStringList fields{FormatDateTime(static_cast<qint64>(time), context.dateForm),
                           SafeName(context.deviceName),
                           Serial(context.serial),
                           QStringLiteral("CH:") + QString::fromUtf8(tab == Tab::Co2 ? kLogTabCo2 : kLogTabClimate),
                           QString::fromUtf8(kLogInitialised),
                           QString(fahrenheit ? QLatin1Char('F') : QLatin1Char('C'))};
  return fields.join(QStringLiteral(", ")) + QStringLiteral("\r\n");
}

int AppendAdjustmentLog(const QString& folder, const QStringList& lines) {
  QByteArray data;
  for (const QString& line : lines) data += text::ToShiftJis(line);
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(kAdjustmentLogName)));
  // Never through a link (nor creating a link's target), and never waiting
  // for a FIFO's reader: the open itself returns at once.
  const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    // Saved at once, because the lstat below may overwrite errno.
    const int error = errno;
    struct stat link = {};
    // ELOOP has two sources: O_NOFOLLOW meeting a link as the log itself, or too many links in the
    // folder path. Only the first is access denied; the second goes through CauseOf and becomes 3,
    // bad path.
    if (error == ELOOP && ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode)) return kCauseAccessDenied;
    if (error == ENXIO) return kCauseInvalidFile;  // a FIFO nobody reads
    return CauseOf(error);
  }
  int cause = 0;
  struct stat info = {};
  if (::fstat(fd, &info) != 0) {
    cause = CauseOf(errno);
  } else if (!S_ISREG(info.st_mode)) {
    cause = kCauseInvalidFile;
  }
  // Another program holding the log: wait a moment, not for ever.
  if (cause == 0) {
    bool locked = false;
    // Tries at 0, 20 and so on up to 500 ms, 26 in all. An interrupted call is tried again like a
    // held lock; a different error ends the loop at once.
    for (int waited = 0; waited <= kLogLockWaitMs; waited += kLogLockStepMs) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(kLogLockStepMs));
    }
    if (!locked) cause = kCauseSharingViolation;
  }
  // With no text to add, the log is still created, opened and locked, and the result is 0.
  if (cause == 0 && !data.isEmpty()) {
    // One write: with O_APPEND the lines land whole at the end, whoever else
    // appends.
    const ssize_t written = ::write(fd, data.constData(), static_cast<size_t>(data.size()));
    if (written < 0) {
      cause = CauseOf(errno);
    } else if (written != data.size()) {
      // A short write sets no errno, so it is reported as a full disk, cause 13. The part already
      // written stays in the log.
      cause = CauseOf(ENOSPC);
    }
  }
  // Closing also gives up the lock. Its error counts only when nothing failed earlier, so the
  // first cause is the one reported.
  if (::close(fd) != 0 && cause == 0) cause = CauseOf(errno);
  return cause;
}

}  // namespace aq50::adjust
