// The adjustment's plain parts: lines, composition and limits; the history
// block, its list rows and the log lines; the adjustment information file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <future>

#include "adjustment_file.h"
#include "adjustment_history.h"
#include "adjustment_math.h"
#include "app_prefs.h"
#include "aq50/reading_codes.h"
#include "file_size_limit.h"
#include "text_codec.h"

namespace aq50::adjust {
namespace {

// The total correction one flagged slot ends with.
Composed ComposeOne(Tab tab, Mode mode, std::array<double, 4> values, double stored, int16_t intercept,
                    bool fahrenheit = false) {
  // Slot 0 is used throughout, so a case is told apart by its tab, mode, values and unit alone.
  const SlotResult r = ComputeSlot(tab, 0, mode, values, fahrenheit);
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and this function has
  // one to return. After a failure the empty Composed goes back, so the missing lines are never
  // dereferenced.
  EXPECT_TRUE(r.lines.has_value());
  if (!r.lines) return {};
  // The device line and the shown line differ only for °F input: 68.0 -> 69.8 is shown as an
  // offset of 1.8 °F but sent as 1.0 °C, since a difference in °F is divided by 1.8.
  return Compose(tab, r.lines->device, r.lines->shown, stored, intercept);
}

TEST(AdjustmentMath, ComposedCorrectionIsWhatTheUserConfirms) {
  // Slopes are in thousandths, so 1000 is neutral. Intercepts are whole ppm for CO2 and
  // thousandths of a degree for Climate. For the two-point case the slope is (1030 - 410) / (1000
  // - 400) = 1.0333, giving 1033, and the intercept 410 - 1.0333 * 400 = -3.3, giving -3. On a
  // stored 1100 and 50, a plain offset of 20 leaves the slope alone and adds up to 70.
  const struct {
    const char* what;
    Tab tab;
    Mode mode;
    std::array<double, 4> values;
    double stored;
    int16_t intercept;
    bool fahrenheit;
    double shownSlope, shownIntercept, totalSlope, totalIntercept;
  } cases[] = {
      {"CO2 one point 400 -> 420", Tab::Co2, Mode::OnePoint, {400, 420, 0, 0}, 1000, 0, false, 1000, 20, 1000, 20},
      {"CO2 two points", Tab::Co2, Mode::TwoPoints, {400, 410, 1000, 1030}, 1000, 0, false, 1033, -3, 1033, -3},
      {"composed on a stored slope and intercept", Tab::Co2, Mode::OnePoint, {400, 420, 0, 0}, 1100, 50, false,
       1000, 20, 1100, 70},
      {"°F one point: shown in °F, sent in °C", Tab::Climate, Mode::OnePoint, {68.0, 69.8, 0, 0}, 1000, 0, true,
       1000, 1800, 1000, 1000},
      // Sent as confirmed: rounded like the shown intercept, never truncated.
      {"CO2 400.3 -> 420 confirms +20 and sends 20", Tab::Co2, Mode::OnePoint, {400.3, 420, 0, 0}, 1000, 0, false,
       1000, 20, 1000, 20},
      {"°F 32.0 -> 46.5 sends 8.056 °C", Tab::Climate, Mode::OnePoint, {32.0, 46.5, 0, 0}, 1000, 0, true, 1000,
       14500, 1000, 8056},
      {"negative intercept rounds away from zero", Tab::Climate, Mode::OnePoint, {25.0, 24.998, 0, 0}, 1000, 0,
       false, 1000, -2, 1000, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Composed got = ComposeOne(c.tab, c.mode, c.values, c.stored, c.intercept, c.fahrenheit);
    // Exact comparison of doubles works because Compose hands back values already rounded to whole
    // numbers. An unrounded 19.7 for 400.3 -> 420 would fail here.
    EXPECT_EQ(got.shownSlope, c.shownSlope);
    EXPECT_EQ(got.shownIntercept, c.shownIntercept);
    EXPECT_EQ(got.totalSlope, c.totalSlope);
    EXPECT_EQ(got.totalIntercept, c.totalIntercept);
    EXPECT_EQ(CheckLimits(c.tab, got), LimitBreach::None);
  }
}

TEST(AdjustmentMath, LimitsAndInputsThatHaveNoRawForm) {
  // Only the totals are set, as the limits apply to what the logger would hold after the
  // correction and not to the newly entered line by itself.
  auto with = [](double slope, double intercept) {
    Composed c;
    c.totalSlope = slope;
    c.totalIntercept = intercept;
    return c;
  };
  // The upper slope limit is inclusive: 2000 passes and 2001 does not. Zero is refused as well.
  EXPECT_EQ(CheckLimits(Tab::Co2, with(2000, 0)), LimitBreach::None);
  EXPECT_EQ(CheckLimits(Tab::Co2, with(2001, 0)), LimitBreach::Slope);
  EXPECT_EQ(CheckLimits(Tab::Co2, with(0, 0)), LimitBreach::Slope);
  // NaN compares false with everything, so a check written as "refuse if above the maximum" would
  // let it through. It has to count as a slope breach.
  EXPECT_EQ(CheckLimits(Tab::Co2, with(NAN, 0)), LimitBreach::Slope);
  EXPECT_EQ(CheckLimits(Tab::Co2, with(1000, -3000)), LimitBreach::None);
  EXPECT_EQ(CheckLimits(Tab::Co2, with(1000, 3001)), LimitBreach::Intercept);
  // The Climate limit of 30000 is in thousandths of a degree, which InterceptLimitsShown gives to
  // the user as 30.
  EXPECT_EQ(CheckLimits(Tab::Climate, with(1000, 30000)), LimitBreach::None);
  EXPECT_EQ(CheckLimits(Tab::Climate, with(1000, -30001)), LimitBreach::Intercept);
  EXPECT_EQ(InterceptLimitsShown(Tab::Climate), (std::array<int, 2>{-30, 30}));

  // Two equal before values: no finite slope, refused by the slope limit.
  const SlotResult equal = ComputeSlot(Tab::Co2, 0, Mode::TwoPoints, {400, 410, 400, 430}, false);
  // Here (430 - 410) / (400 - 400) divides by zero, yet ComputeSlot still returns lines. The
  // refusal comes only from CheckLimits on the composed result, so a caller needs both steps
  // before sending anything.
  ASSERT_TRUE(equal.lines.has_value());
  EXPECT_EQ(CheckLimits(Tab::Co2, Compose(Tab::Co2, equal.lines->device, equal.lines->shown, 1000, 0)),
            LimitBreach::Slope);
  // Equal after values give (410 - 410) / (1000 - 400) = 0. ComputeSlot reports this itself, with
  // its own error and without lines, so it never gets as far as the limits.
  const SlotResult flat = ComputeSlot(Tab::Co2, 0, Mode::TwoPoints, {400, 410, 1000, 410}, false);
  EXPECT_FALSE(flat.lines.has_value());
  EXPECT_EQ(flat.error, SlotError::FlatLine);

  // Climate values are held as tenths in a signed 16-bit number, so the range is -3276.8 to
  // 3276.7. The value -3276.9 is -32769 tenths, one step too low, and 99999 is far above the top.
  const struct {
    const char* what;
    Tab tab;
    std::array<double, 4> values;
    Field field;
  } refused[] = {
      {"negative CO2: no code holds it, focus before-1", Tab::Co2, {400, -1, 0, 0}, Field::Before1},
      {"CO2 above what a code holds, focus on that box", Tab::Co2, {400, 524224, 0, 0}, Field::After1},
      {"tenths beyond 16 bits", Tab::Climate, {99999, 20, 0, 0}, Field::Before1},
      {"tenths beyond 16 bits in after-1", Tab::Climate, {20, -3276.9, 0, 0}, Field::After1},
  };
  for (const auto& r : refused) {
    const SlotResult got = ComputeSlot(r.tab, 0, Mode::OnePoint, r.values, false);
    EXPECT_FALSE(got.lines.has_value()) << r.what;
    EXPECT_EQ(got.error, SlotError::OutOfRange) << r.what;
    EXPECT_EQ(got.field, r.field) << r.what;
  }
  EXPECT_EQ(RawOf(Tab::Co2, reading::kCo2HighestEncodable), static_cast<int16_t>(0x7FFF));
  // -5.55 is -55.5 tenths and must become -55. Rounding halves away from zero would give -56.
  EXPECT_EQ(RawOf(Tab::Climate, -5.55), int16_t{-55});
}

// Builds a one-point record. The raw values are in the order before-1, after-1, before-2, after-2,
// so the second pair stays zero unless a test fills it in.
HistoryRecord Adjustment(uint8_t channel, uint32_t time, int16_t before = 0, int16_t after = 0) {
  HistoryRecord r;
  r.channel = channel;
  r.kind = static_cast<uint8_t>(RecordKind::OnePoint);
  r.time = time;
  r.raw = {before, after, 0, 0};
  return r;
}

TEST(AdjustmentHistory, BlockKeepsTheFourNewestAndItsSlopes) {
  HistoryBlock block;
  EXPECT_EQ(block.Count(), 0);
  // Five records go into four places. The fifth pushes out the one with time 1, which leaves times
  // 2 to 5, oldest first, so index i holds time i + 2.
  for (uint32_t t = 1; t <= 5; ++t) {
    const HistoryRecord r = Adjustment(2, t);
    block = WithAdjustment(block, std::span<const HistoryRecord>(&r, 1), {1100.5, 1000.0});
  }
  ASSERT_EQ(block.Count(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(block.records[static_cast<size_t>(i)].time, uint32_t(i + 2));

  // Bytes and back: records at 0, 15, 30, 45, slopes as doubles at 60 and 68.
  const auto bytes = block.Bytes();
  // The last record starts at 45 and its time two bytes further on. Finding the 5 in that first
  // byte shows that the time is stored low byte first.
  EXPECT_EQ(bytes[45 + 2], 5);
  EXPECT_EQ(HistoryBlock::Parse(bytes).records, block.records);
  EXPECT_EQ(HistoryBlock::Parse(bytes).slopes[0], 1100.5);
  // The second slope ends at byte 76, and the four bytes after it must be zero. OR-ing them
  // together checks all four at once.
  EXPECT_EQ(bytes[76] | bytes[77] | bytes[78] | bytes[79], 0);

  // Two slots at once with three records present: the oldest of the three goes.
  HistoryBlock three;
  for (uint32_t t = 1; t <= 3; ++t) three.records[t - 1] = Adjustment(2, t);
  // One place is free and two are needed, so only time 1 has to go. The result is 2, 3, 10, 11,
  // with the new records in the order given.
  const HistoryRecord both[] = {Adjustment(2, 10), Adjustment(3, 11)};
  const HistoryBlock after = WithAdjustment(three, both, {1000, 1000});
  EXPECT_EQ(after.records[0].time, 2u);
  EXPECT_EQ(after.records[2].time, 10u);
  EXPECT_EQ(after.records[3].channel, 3);

  // A record after a gap stays in its place; the new one fills the gap.
  HistoryBlock gap;
  gap.records[0] = Adjustment(2, 1);
  gap.records[2] = Adjustment(2, 3);
  gap.records[3] = Adjustment(3, 4);
  const HistoryRecord next = Adjustment(2, 20);
  const HistoryBlock filled = WithAdjustment(gap, std::span<const HistoryRecord>(&next, 1), {1000, 1000});
  EXPECT_EQ(filled.records[1], next);
  EXPECT_EQ(filled.records[2], gap.records[2]);
  EXPECT_EQ(filled.records[3], gap.records[3]);
  EXPECT_EQ(filled.Count(), 4);
  // A reset keeps only the records that count.
  const HistoryBlock gapReset = WithReset(gap, 30, false);
  EXPECT_EQ(gapReset.records[0], gap.records[0]);
  EXPECT_EQ(gapReset.records[1].kind, static_cast<uint8_t>(RecordKind::Initialisation));
  EXPECT_EQ(gapReset.records[2], HistoryRecord{});
  EXPECT_EQ(gapReset.records[3], HistoryRecord{});

  // The block is full, so the reset record takes the last place. Its channel 0 stands for the
  // whole tab, its unit 1 for °F, and both slopes go back to neutral so that the next adjustment
  // does not build on the old ones.
  const HistoryBlock reset = WithReset(after, 99, true);
  EXPECT_EQ(reset.records[3].kind, static_cast<uint8_t>(RecordKind::Initialisation));
  EXPECT_EQ(reset.records[3].channel, 0);
  EXPECT_EQ(reset.records[3].unit, 1);
  EXPECT_EQ(reset.slopes, (std::array<double, 2>{1000.0, 1000.0}));
}

TEST(AdjustmentHistory, StoredSlopeFallsBackToTheLoggersOwn) {
  HistoryBlock block;
  for (uint32_t t = 1; t <= 4; ++t) block.records[t - 1] = Adjustment(2, t);
  // The logger holds whole numbers, so a block slope counts only if it rounds to the logger's:
  // 1100.4 matches 1100. 1203.7 would match 1204 too, but without a record for channel 3 it is
  // still passed over, hence 1204.0 below. On this tab slot 0 is channel 2 and slot 1 is channel
  // 3.
  block.slopes = {1100.4, 1203.7};
  // Channel 2 (slot 0) has records: the precise slope counts.
  EXPECT_EQ(StoredSlope(block, Tab::Climate, 0, 1100), 1100.4);
  // Channel 3's records were all pushed out by four of channel 2: the slope
  // the logger holds counts, not a neutral 1000.
  EXPECT_EQ(StoredSlope(block, Tab::Climate, 1, 1204), 1204.0);
  // A block slope that does not match the logger's (another program wrote
  // the coefficients) is not trusted.
  EXPECT_EQ(StoredSlope(block, Tab::Climate, 0, 1000), 1000.0);
  // NaN matches no logger slope, so the logger's own value is used and NaN never gets into a
  // composed correction.
  block.slopes[0] = NAN;
  EXPECT_EQ(StoredSlope(block, Tab::Climate, 0, 1100), 1100.0);
  EXPECT_EQ(StoredSlope(HistoryBlock{}, Tab::Co2, 0, 1000), 1000.0);
}

// Fixes the time zone and the stored date style before each test, so the expected texts do not
// depend on the machine. Both are process-wide. A test may change the date style, because the next
// SetUp sets it back to 0.
class AdjustmentText : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "UTC");
    // The C library takes over the changed TZ for local time conversion here.
    tzset();
    AppPrefs::kDateForm.Set(0);  // 2014-01-05
  }
  // 2014-01-05 10:20:30 UTC
  static constexpr uint32_t kTime = 1388917230;
};

TEST_F(AdjustmentText, ListRowsAndLogLines) {
  HistoryBlock climate;
  climate.records[0] = Adjustment(2, kTime, -55, 20);
  climate.records[1].kind = static_cast<uint8_t>(RecordKind::Initialisation);
  climate.records[1].time = kTime;
  const auto rows = HistoryRows(Tab::Climate, climate);
  // The two empty places give no rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].values, "-5.5 --> 2.0");
  EXPECT_EQ(rows[0].time, "2014-01-05 10:20:30");
  EXPECT_EQ(rows[1].channel, "");
  EXPECT_EQ(rows[1].kind, QString::fromUtf8("初期化しました"));

  HistoryBlock co2;
  // 0xF000 is a code that has no concentration to show, so the text after the arrow stays blank
  // while the rest of the row is printed as usual.
  co2.records[0] = Adjustment(1, kTime, static_cast<int16_t>(reading::EncodeCo2(400)), static_cast<int16_t>(0xF000));
  co2.records[0].kind = static_cast<uint8_t>(RecordKind::TwoPoints);
  co2.records[0].raw[2] = static_cast<int16_t>(reading::EncodeCo2(1000));
  co2.records[0].raw[3] = static_cast<int16_t>(reading::EncodeCo2(1030));
  EXPECT_EQ(HistoryRows(Tab::Co2, co2)[0].values, "400 -->  / 1000 --> 1030");

  // The last member holds the texts as typed. The CO2 line prints those, 400 and 420, although the
  // record's raw values are zero. The Climate line ignores them and prints the raw tenths, -55 and
  // 20, as -5.5 and 2.0.
  LogContext context{"Office-1", 305419896, {"400", "420", "", ""}};
  EXPECT_EQ(LogLine(Tab::Co2, Adjustment(1, kTime), context),
            QString::fromUtf8("2014-01-05 10:20:30, Office-1, 305419896, CH:1, １点補正, 400-->420, C\r\n"));
  EXPECT_EQ(LogLine(Tab::Climate, Adjustment(3, kTime, -55, 20), context),
            QString::fromUtf8("2014-01-05 10:20:30, Office-1, 305419896, CH:3, １点補正, -5.5-->2.0, C\r\n"));
  // The serial number is printed as a signed 32-bit value, so 0xFFFFFFFF appears as -1. A reset
  // names the tab's channels together instead of a single one.
  EXPECT_EQ(ResetLogLine(Tab::Climate, kTime, true, LogContext{"A", 0xFFFFFFFF, {}}),
            QString::fromUtf8("2014-01-05 10:20:30, A, -1, CH:Temp/Humi, 初期化, F\r\n"));
  // A name with control characters cannot split or forge a line.
  const QString forged = LogLine(Tab::Co2, Adjustment(1, kTime), LogContext{"X\r\n2099-01-01\x01", 1, {"1", "2"}});
  // The one CR LF left is the line's own ending. Each control character in the name becomes one
  // question mark, so CR, LF and 0x01 give three.
  EXPECT_EQ(forged.count(QStringLiteral("\r\n")), 1);
  EXPECT_TRUE(forged.startsWith(QString::fromUtf8("2014-01-05 10:20:30, X??2099-01-01?, 1,")));
}

TEST_F(AdjustmentText, TimesInTheGivenDateStyleOrElseTheOneStoredNow) {
  HistoryBlock block;
  block.records[0] = Adjustment(1, kTime);
  EXPECT_EQ(HistoryRows(Tab::Co2, block, 6)[0].time, "5-Jan-2014 10:20:30");
  // The fourth member is the date style. It takes precedence over the stored style 0 that SetUp
  // left, for adjustment lines and reset lines alike.
  const LogContext styled{"A", 1, {}, 3};
  EXPECT_TRUE(LogLine(Tab::Co2, Adjustment(1, kTime), styled).startsWith("1-5-2014 10:20:30, A, 1, "));
  EXPECT_TRUE(ResetLogLine(Tab::Co2, kTime, false, styled).startsWith("1-5-2014 10:20:30, A, 1, "));
  // Without a style of their own they follow the stored one as it is when
  // they are made.
  AppPrefs::kDateForm.Set(2);
  EXPECT_EQ(HistoryRows(Tab::Co2, block)[0].time, "2014-Jan-5 10:20:30");
  EXPECT_TRUE(LogLine(Tab::Co2, Adjustment(1, kTime), LogContext{"A", 1, {}}).startsWith("2014-Jan-5 10:20:30, "));
}

TEST_F(AdjustmentText, LogOnlyGrowsInShiftJisAndSaysWhyItFailed) {
  QTemporaryDir dir;
  const QString line = QString::fromUtf8("2014-01-05 10:20:30, 事務所, 1, CH:1, １点補正, 400-->420, C\r\n");
  // The first call has to create the log and the second has to add to it. One line and then two
  // make the three copies expected below.
  ASSERT_EQ(AppendAdjustmentLog(dir.path(), {line}), 0);
  ASSERT_EQ(AppendAdjustmentLog(dir.path(), {line, line}), 0);
  QFile log(dir.filePath("Adjustment.LOG"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), text::ToShiftJis(line).repeated(3));
  // The result is 0 on success and otherwise an error number. 2 is ENOENT: a missing folder is
  // reported, not created.
  EXPECT_EQ(AppendAdjustmentLog(dir.filePath("missing"), {line}), 2);
}

// A log that is not a plain file of its own, or that another program holds
// locked, is refused at once with the cause the message shows: the append
// never waits for a reader, never waits long for a lock, and never writes
// through a link.
TEST_F(AdjustmentText, ALogThatIsNoPlainFileOrIsLockedIsRefusedWithoutWaiting) {
  const QString line = QStringLiteral("2014-01-05 10:20:30, A, 1, CH:1, １点補正, 400-->420, C\r\n");
  // On Linux 6 is ENXIO, which a non-blocking open for writing gives on a FIFO without a reader,
  // and 11 is EAGAIN, which a non-blocking flock gives when the lock is taken. Links are reported
  // as 5, not as the ELOOP that O_NOFOLLOW would produce.
  struct Case {
    const char* what;
    std::function<void(const QString& log, const QString& dir)> prepare;
    int cause;
  };
  // Declared outside the table because the lock must outlast prepare and stay held while the
  // append runs.
  int lockFd = -1;
  const Case cases[] = {
      {"a FIFO", [](const QString& log, const QString&) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(log).constData(), 0600), 0);
       }, 6},
      {"locked by another program", [&](const QString& log, const QString&) {
         lockFd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
         ASSERT_GE(lockFd, 0);
         // A flock belongs to the open file description, not to the process. The append opens the
         // log anew and so meets this lock as it would one held by another program.
         ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
       }, 11},
      {"a link to another file", [](const QString& log, const QString& dir) {
         QFile target(dir + "/other.txt");
         ASSERT_TRUE(target.open(QIODevice::WriteOnly));
         target.write("kept");
         target.close();
         ASSERT_TRUE(QFile::link(target.fileName(), log));
       }, 5},
      {"a dangling link", [](const QString& log, const QString& dir) {
         // Opening with O_CREAT through this link would create created.txt, which is what the
         // check after the append looks for.
         ASSERT_TRUE(QFile::link(dir + "/created.txt", log));
       }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString log = dir.filePath("Adjustment.LOG");
    c.prepare(log, dir.path());
    // Runs on its own thread so that an append that blocks fails the test instead of hanging it.
    // The 20 seconds are only an upper bound, as a refusal comes back long before that.
    auto append = std::async(std::launch::async, [&] { return AppendAdjustmentLog(dir.path(), {line}); });
    const bool returned = append.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The future from std::async waits in its destructor, so leaving through the ASSERT below with
    // the append still blocked would hang. It has to be released and waited for first.
    if (!returned) {
      // Let the hung append go: a reader for the FIFO, the lock released.
      const int reader = ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (lockFd >= 0) ::close(lockFd);
      lockFd = -1;
      append.wait();
      if (reader >= 0) ::close(reader);
    }
    ASSERT_TRUE(returned) << "the append waited";
    EXPECT_EQ(append.get(), c.cause);
    if (lockFd >= 0) ::close(lockFd);
    // Back to -1, so that a later case that takes no lock does not close a descriptor number that
    // may belong to something else by then.
    lockFd = -1;
    EXPECT_FALSE(QFile::exists(dir.filePath("created.txt"))) << "nothing created through a link";
    QFile other(dir.filePath("other.txt"));
    // Only the case with a link to another file creates other.txt. In the others the open fails
    // and there is nothing to compare.
    if (other.open(QIODevice::ReadOnly)) EXPECT_EQ(other.readAll(), QByteArray("kept"));
  }
}

TEST(AdjustmentFile, LayoutAndWhatLoadingRefuses) {
  const QByteArray empty = EncodeAdjustmentFile(AdjustmentInputs{});
  // The 17-byte identifier is followed by 160 bytes, which are four slots of 40. Default inputs
  // leave all of those zero.
  ASSERT_EQ(empty.size(), kAdjustmentFileSize);
  EXPECT_EQ(empty.left(17), QByteArray("Tavlon-Adjustment"));
  EXPECT_EQ(empty.mid(17), QByteArray(160, '\0'));

  // The identifier alone is enough to load: whatever is missing after it counts as default input.
  // The identifier itself must match exactly, including case.
  const LoadedInputs idOnly = DecodeAdjustmentFile("Tavlon-Adjustment");
  EXPECT_EQ(idOnly.problem, FileProblem::None);
  EXPECT_EQ(idOnly.inputs, AdjustmentInputs{});
  EXPECT_EQ(DecodeAdjustmentFile("Tavlon-AdjustmenT").problem, FileProblem::NotAdjustmentFile);
  EXPECT_EQ(DecodeAdjustmentFile(QByteArray()).problem, FileProblem::NotAdjustmentFile);

  AdjustmentInputs inputs{};
  inputs[0] = {true, 1, "400", "410", "1000", "1030"};
  inputs[1] = {true, 0, "1", "2", "", ""};  // the reserved slot goes round trip too
  // In Shift-JIS each of these characters takes two bytes. A limit of 7 therefore leaves room for
  // three of them, 6 bytes, and the fourth is dropped whole.
  inputs[2] = {true, 0, QString::fromUtf8("温度温度"), "20.5", "", ""};  // 8 bytes: cut to 7 without halving a character
  QByteArray bytes = EncodeAdjustmentFile(inputs);
  LoadedInputs back = DecodeAdjustmentFile(bytes);
  ASSERT_EQ(back.problem, FileProblem::None);
  EXPECT_EQ(back.inputs[0], inputs[0]);
  EXPECT_EQ(back.inputs[1], inputs[1]);
  EXPECT_EQ(back.inputs[2].before1, QString::fromUtf8("温度温"));

  // A field of 8 non-zero bytes stays whole and does not run into the next.
  bytes.replace(17 + 8, 8, "12345678");
  EXPECT_EQ(DecodeAdjustmentFile(bytes).inputs[0].before1, "12345678");
  EXPECT_EQ(DecodeAdjustmentFile(bytes).inputs[0].before2, "1000");

  // Flags and modes other than 0 and 1 still load, as a check box and a
  // pair of radios show them: any flag but 0 ticked, any mode but 1 one point.
  struct Odd {
    const char* what;
    size_t at;
    char value;
    bool adjust;
    int mode;
  };
  // Slot n starts at 17 + 40 * n, with its flag at offset 0 and its mode at offset 4. Slot 2 was
  // saved as ticked and one point, slot 3 as unticked.
  const Odd odd[] = {
      {"flag byte 2", 17 + 40 * 2, 2, true, 0},
      {"flag -2147483648", 17 + 40 * 2 + 3, char(0x80), true, 0},
      {"mode 2", 17 + 40 * 2 + 4, 2, true, 0},
      {"flag 2 of an unticked slot", 17 + 40 * 3, 2, true, 0},
  };
  for (const Odd& o : odd) {
    QByteArray file = EncodeAdjustmentFile(inputs);
    file[static_cast<qsizetype>(o.at)] = o.value;
    const LoadedInputs got = DecodeAdjustmentFile(file);
    ASSERT_EQ(got.problem, FileProblem::None) << o.what;
    // Gets the slot back from the offset: for 17 + 40 * 2 + 4 = 101 it is 84 / 40 = 2.
    const size_t slot = (o.at - 17) / 40;
    EXPECT_EQ(got.inputs[slot].adjust, o.adjust) << o.what;
    EXPECT_EQ(got.inputs[slot].mode, o.mode) << o.what;
    EXPECT_EQ(got.inputs[0], inputs[0]) << o.what << ": the other slots as saved";
  }
}

TEST(AdjustmentFile, SaveIsAtomicAndLoadReadsOnlyRegularFiles) {
  QTemporaryDir dir;
  AdjustmentInputs inputs{};
  inputs[3] = {true, 1, "50", "52", "80", "79.5"};
  const QString path = dir.filePath("lab.adj");
  ASSERT_TRUE(SaveAdjustmentFile(path, inputs));
  EXPECT_EQ(LoadAdjustmentFile(path).inputs, inputs);

  // A save that cannot complete (the file may not grow past 100 bytes)
  // fails and leaves the old file as it was.
  AdjustmentInputs other{};
  // Must differ from the saved inputs, or a wrongly replaced file would look the same as an
  // untouched one.
  other[0].adjust = true;
  {
    // The file needs 177 bytes, so the write fails partway through and not at the start. The block
    // ends the limit before the old file is read again.
    test::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(SaveAdjustmentFile(path, other));
  }
  EXPECT_EQ(LoadAdjustmentFile(path).inputs, inputs);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lab.adj"}) << "no temporary file left";

  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  EXPECT_EQ(LoadAdjustmentFile(fifo).problem, FileProblem::Unreadable);  // returns, never waits for a writer
  // A folder and a missing file give the same problem as the FIFO, distinct from
  // NotAdjustmentFile, which is for content that could be read but lacks the identifier.
  EXPECT_EQ(LoadAdjustmentFile(dir.path()).problem, FileProblem::Unreadable);
  EXPECT_EQ(LoadAdjustmentFile(dir.filePath("missing")).problem, FileProblem::Unreadable);

  // A huge file: only its head is read.
  QFile huge(dir.filePath("huge.adj"));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  huge.write(EncodeAdjustmentFile(inputs));
  // Extends the file with zeros behind a complete set of inputs. The extra length must neither be
  // refused nor change what is loaded.
  ASSERT_TRUE(huge.resize(64LL * 1024 * 1024));
  huge.close();
  EXPECT_EQ(LoadAdjustmentFile(huge.fileName()).inputs, inputs);
}

}  // namespace
}  // namespace aq50::adjust
