// The shared helpers: date styles, name and number checks, multibyte text,
// wire codes, folders, the folder chooser and the help opener.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>

#include "app_prefs.h"
#include "shell_test_env.h"
#include "string_table.h"
#include "folders.h"
#include "date_time_text.h"
#include "user_input.h"
#include "temperature_codes.h"
#include "help_pages.h"
#include "aq50/reading_codes.h"

namespace aq50 {
namespace {

// Tests that read the stored date style or temperature unit get a store of their own.
class StoredSettingsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so each one starts from an empty store
  // and sees the default date style and unit, whatever an earlier test saved. A failed assertion
  // here keeps the test body from running against another store.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    test::UseSettingsFolder(folder_.path());
  }

 private:
  // Must live as long as the test: its destructor removes the folder together with the settings
  // written there.
  QTemporaryDir folder_;
};

// Takes the fields as wall-clock time in the machine's own zone, so the expected texts below hold
// wherever the tests run.
qint64 Local(int y, int mo, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

using FormatDateTimeTest = StoredSettingsTest;

// The two dates are picked for their digits: 5 January shows whether a style pads month and day,
// while 25 December reads the same in styles 0 and 1. Style 0 pads the date and styles 1 to 6 do
// not; the time is padded in all of them.
TEST_F(FormatDateTimeTest, EachStyleOfTheDateWithTheTimeAfterOneBlank) {
  const qint64 jan5 = Local(2014, 1, 5, 9, 7, 3);
  const qint64 dec25 = Local(2024, 12, 25, 23, 59, 58);
  const struct {
    int code;
    const char* jan5;
    const char* dec25;
  } cases[] = {
      {0, "2014-01-05 09:07:03", "2024-12-25 23:59:58"},
      {1, "2014-1-5 09:07:03", "2024-12-25 23:59:58"},
      {2, "2014-Jan-5 09:07:03", "2024-Dec-25 23:59:58"},
      {3, "1-5-2014 09:07:03", "12-25-2024 23:59:58"},
      {4, "Jan-5-2014 09:07:03", "Dec-25-2024 23:59:58"},
      {5, "5-1-2014 09:07:03", "25-12-2024 23:59:58"},
      {6, "5-Jan-2014 09:07:03", "25-Dec-2024 23:59:58"},
      {7, "2014-01-05 09:07:03", "2024-12-25 23:59:58"},  // outside 0-6: like 0
      {9, "2014-01-05 09:07:03", "2024-12-25 23:59:58"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTime(jan5, c.code), QString::fromLatin1(c.jan5)) << "style " << c.code;
    EXPECT_EQ(FormatDateTime(dec25, c.code), QString::fromLatin1(c.dec25)) << "style " << c.code;
  }
}

// The default has to be checked before the first setDateForm call. A stored 9 goes through the
// same range rule as a passed 9 and gives style 0, and -5 works like leaving the code out, so it
// is the sign that counts and not the value -1.
TEST_F(FormatDateTimeTest, NegativeCodeTakesTheStoredStyleAtEachCall) {
  const qint64 jan5 = Local(2014, 1, 5, 9, 7, 3);
  EXPECT_EQ(FormatDateTime(jan5), QStringLiteral("Jan-5-2014 09:07:03"));  // default style 4
  AppPrefs::setDateForm(9);
  EXPECT_EQ(FormatDateTime(jan5, -5), QStringLiteral("2014-01-05 09:07:03"));
  AppPrefs::setDateForm(6);
  EXPECT_EQ(FormatDateTime(jan5), QStringLiteral("5-Jan-2014 09:07:03"));
}

TEST_F(FormatDateTimeTest, UnconvertibleTimeLeavesTheTextAlone) {
  QString text = QStringLiteral("before");
  EXPECT_FALSE(FormatDateTime(-1, 0, text));
  EXPECT_EQ(text, QStringLiteral("before"));
  EXPECT_TRUE(FormatDateTime(0, 0, text));
  // Time 0 is a valid moment, but its date depends on the zone (31 December 1969 west of
  // Greenwich). Hence only the length is checked: 10 for the date, 1 blank, 8 for the time.
  EXPECT_EQ(text.size(), 19);
}

TEST(CompactTimestamp, FourteenDigitsOrNothing) {
  QString stamp = QStringLiteral("old");
  EXPECT_TRUE(CompactTimestamp(Local(2014, 1, 5, 9, 7, 3), stamp));
  EXPECT_EQ(stamp, QStringLiteral("20140105090703"));
  // Unlike FormatDateTime, a failure here empties the caller's string, so an old stamp cannot be
  // mistaken for a new one.
  EXPECT_FALSE(CompactTimestamp(-1, stamp));
  EXPECT_TRUE(stamp.isEmpty());
}

// The time zone for one test; a POSIX rule, so no zone database is needed.
class ScopedTimeZone {
 public:
  // Both members are read before the body overwrites TZ. The flag is needed beside the value
  // because qgetenv gives an empty array for an unset variable as well as for an empty one.
  explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // The C library keeps the zone rules it has already parsed; without this call, conversions
    // could go on using the previous zone.
    tzset();
  }
  // Runs at the end of the scope, even when an assertion leaves the test early, so the zone does
  // not leak into later tests.
  ~ScopedTimeZone() {
    if (had_) qputenv("TZ", old_);
    else qunsetenv("TZ");
    tzset();
  }

 private:
  bool had_;
  QByteArray old_;
};

TEST(CombineDateAndTime, TheGivenDaylightSavingFlagDecidesTheHour) {
  // POSIX offsets are counted westwards, so CET-1 means UTC+1. Summer time runs from the last
  // Sunday in March to the last Sunday in October, which puts the January date outside it and the
  // July date inside.
  const ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
  const QTime noon(12, 0, 0);
  const QDate winter(2014, 1, 5);  // 12:00 CET = 11:00 UTC
  const QDate summer(2014, 7, 5);  // 12:00 CEST = 10:00 UTC
  EXPECT_EQ(CombineDateAndTime(winter, noon, 0), 1388919600);
  // With -1 the zone's own rules choose; in January that gives the same result as flag 0.
  EXPECT_EQ(CombineDateAndTime(winter, noon, -1), 1388919600);
  // Noon read as CEST is 10:00 UTC instead of 11:00, so the result is 3600 seconds smaller. The
  // July case with flag 0 is the mirror image and comes out 3600 larger.
  EXPECT_EQ(CombineDateAndTime(winter, noon, 1), 1388919600 - 3600);  // taken as summer time
  EXPECT_EQ(CombineDateAndTime(summer, noon, 1), 1404554400);
  EXPECT_EQ(CombineDateAndTime(summer, noon, 0), 1404554400 + 3600);  // taken as winter time
  EXPECT_EQ(CombineDateAndTime(QDate(), noon, 0), -1);
}

TEST(CheckForbiddenChars, RefusesTheSetUnlessAllowed) {
  const struct {
    const char* name;
    bool allowBackslash;
    bool allowDriveColon;
    // A byte array rather than a C string, so that a case can hold raw Shift-JIS bytes and an
    // embedded NUL. The NUL case gives its length, 5, explicitly; the blank behind the NUL would
    // be refused if the check read that far.
    QByteArray text;
    bool valid;
  } cases[] = {
      {"letters and digits", false, false, "Office1", true},
      {"empty", false, false, "", true},
      {"blank", false, false, "Office 1", false},
      {"backslash", false, false, "a\\b", false},
      {"path with drive", true, true, "C:\\Data\\Lab", true},
      {"path with a second colon", true, true, "C:\\Da:ta", false},
      {"drive colon not allowed", true, false, "C:\\Data", false},
      {"backslash not allowed in a path", false, true, "C:\\Data", false},
      {"colon at index 0", true, true, ":C\\Data", false},
      {"slash in a path", true, true, "C:/Data", false},
      // Trail bytes 0x5C ('\') and 0x7C ('|') of double-byte characters.
      {"表 and ソ: trail byte 0x5C", false, false, QByteArray("\x95\x5c\x83\x5c"), true},
      {"ポ: trail byte 0x7C", false, false, QByteArray("\x83\x7c"), true},
      // Half-width katakana are single bytes: the backslash after one is real.
      {"ｱ then a backslash", false, false, QByteArray("\xb1\x5c"), false},
      {"kanji then a real bar", false, false, QByteArray("\x8b\x40|"), false},
      {"text after a NUL is not looked at", false, false, QByteArray("ab\0 c", 5), true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckForbiddenChars(c.allowBackslash, c.allowDriveColon, c.text), c.valid) << c.name;

  // Every character of the set is refused on its own.
  const QByteArray set = QByteArrayLiteral("\\/:,;*?\"<>|.&# ");
  // The character is placed at index 2, behind two letters, and both permissions are off, so
  // neither the backslash nor the colon gets its exception.
  for (const char ch : set)
    EXPECT_FALSE(CheckForbiddenChars(false, false, QByteArray("ab") + ch + "cd")) << "character " << ch;
  // The QString overload has to treat 表 as one character too: its Shift-JIS trail byte equals a
  // backslash, yet the name is accepted. The blank in the next name is a real one and is refused.
  EXPECT_TRUE(CheckForbiddenChars(false, false, QStringLiteral("表示")));
  EXPECT_FALSE(CheckForbiddenChars(false, false, QStringLiteral("表 示")));
}

TEST(Multibyte, StateTruncationAndDetection) {
  // The literal is split before B because B is a hex digit: written in one piece, the escape would
  // read on as \x5cB.
  const QByteArray aHyoB("A\x95\x5c" "B");  // "A表B"
  // n counts bytes from 1: state 1 means the n-th byte is a lead byte, 2 a trail byte, 0 a single
  // byte. Here byte 2 is 0x95 and byte 3 is 0x5C. Zero and a position past the end, n = 5, also
  // give 0.
  const int states[] = {0, 0, 1, 2, 0, 0};  // n = 0 … 5
  for (int n = 0; n < 6; ++n) EXPECT_EQ(MultibyteStateAt(aHyoB, n), states[n]) << "n = " << n;

  // A cut after n bytes splits a character just when the state at n is 1. For "A表B" and n = 2 the
  // last byte kept would be the lead byte 0x95, so it is dropped and "A" remains; at n = 3 the
  // character is complete and stays.
  const struct {
    const char* name;
    QByteArray text;
    qsizetype n;
    QByteArray result;
  } cuts[] = {
      {"cut would split 表: one byte less", aHyoB, 2, "A"},
      {"cut after 表", aHyoB, 3, QByteArray("A\x95\x5c")},
      {"cut before 表", aHyoB, 1, "A"},
      {"short enough", aHyoB, 4, aHyoB},
      {"half-width katakana are single bytes", QByteArray("\xb1\xb2\xb3"), 2, QByteArray("\xb1\xb2")},
      {"eight bytes of a name whose 8th byte starts a character", QByteArray("ABCDEFG\x8b\x40"), 8, "ABCDEFG"},
      {"nothing", aHyoB, 0, ""},
  };
  for (const auto& c : cuts) EXPECT_EQ(TruncateMultibyte(c.text, c.n), c.result) << c.name;

  EXPECT_TRUE(ContainsMultibyte(aHyoB));
  EXPECT_FALSE(ContainsMultibyte(QByteArray("\xb1\xb2\xb3")));  // ｱｲｳ
  EXPECT_FALSE(ContainsMultibyte(QByteArray("Lab-1")));
  EXPECT_TRUE(ContainsMultibyte(QStringLiteral("Lab機器")));
  EXPECT_FALSE(ContainsMultibyte(QStringLiteral("ﾗﾎﾞ")));
}

TEST(ParseNumberText, AcceptsPlainDecimalsOnly) {
  const struct {
    const char* text;
    double value;
    // Counts the digits on both sides of the point, a leading zero included, but not sign, point
    // or blanks: "-0.5" has 2, "1013.4" has 5.
    int digits;
  } valid[] = {
      {"12", 12.0, 2},    {"-0.5", -0.5, 2},   {"+.5", 0.5, 1},     {".5", 0.5, 1},
      {" 3.25 ", 3.25, 3}, {"-.5", -0.5, 1},   {"  -7", -7.0, 1},   {"1013.4", 1013.4, 5},
      {"0", 0.0, 1},      {"1000.9  ", 1000.9, 5},
  };
  for (const auto& c : valid) {
    const NumberText n = ParseNumberText(QString::fromLatin1(c.text));
    EXPECT_TRUE(n.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(n.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(n.digits, c.digits) << '"' << c.text << '"';
  }
  // A point needs a digit after it though not before it, so "5." fails where ".5" passes. Blanks
  // are accepted at the ends only, not between sign, digits and point.
  const char* invalid[] = {"5.", "1 2", "- 5", "5-", "1.2.3", "--1", "", " ", "+", ".", "1e5",
                           "12a", "1,5", "+-1", "+5.", "5 .", "0x10", ". 5"};
  for (const char* text : invalid) EXPECT_FALSE(ParseNumberText(QString::fromLatin1(text)).ok) << '"' << text << '"';
  // QChar::isDigit is true for full-width digits as well, so a check built on it would let this
  // text through.
  EXPECT_FALSE(ParseNumberText(QStringLiteral("１２")).ok);  // full-width digits
}

using TemperatureTest = StoredSettingsTest;

TEST_F(TemperatureTest, CodesToDisplayAndBack) {
  // A code is tenths of a degree Celsius plus 1000: (1253 - 1000) / 10 = 25.3. Fahrenheit is
  // worked out from that, so 1257 is 25.7 °C and 25.7 × 1.8 + 32 = 78.26.
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(1253, 0), 25.3);
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(900, 0), -10.0);
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(1000, 1), 32.0);
  EXPECT_NEAR(TemperatureForDisplay(1257, 1), 78.26, 1e-9);

  const struct {
    const char* name;
    double value;
    // Set for values that are not temperatures: 50 becomes 50 × 10 + 1000 = 1500 even with unit 1,
    // where a temperature of 50 °F gives 1100.
    bool plain;
    qint32 unit;
    quint16 code;
  } cases[] = {
      {"25.3 °C", 25.3, false, 0, 1253},
      {"25.36 °C truncates, no rounding", 25.36, false, 0, 1253},
      {"-10 °C", -10.0, false, 0, 900},
      {"77 °F is 25.0 °C", 77.0, false, 1, 1250},
      {"50 °F rounds 1100.5 down by truncation", 50.0, false, 1, 1100},
      {"humidity is never converted", 50.0, true, 1, 1500},
      {"only unit 1 is Fahrenheit", 50.0, false, 2, 1500},
      {"low 16 bits kept", 7000.0, false, 0, 5464},  // 71000 - 65536
  };
  for (const auto& c : cases) EXPECT_EQ(TemperatureToCode(c.value, c.plain, c.unit), c.code) << c.name;
}

// The code stays at 1100 while the stored unit changes, so a unit cached at the first call would
// fail at the second or third check.
TEST_F(TemperatureTest, DisplayFollowsTheStoredUnitAtEveryCall) {
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(1100), 10.0);
  AppPrefs::setAppOndoMode(1);
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(1100), 50.0);
  AppPrefs::setAppOndoMode(0);
  EXPECT_DOUBLE_EQ(TemperatureForDisplay(1100), 10.0);
}

// Bit 15 is the sign, bits 12 to 14 the exponent e, the low 12 bits the mantissa m; with the sign
// set, 4096 is taken off m before scaling by 2^e. 0x1FA0 gives 2 × 4000 = 8000. The words 0xF000
// to 0xF00F stand for no value and give -1, not the number the formula would yield.
TEST(DecodeCo2Word, SignExponentMantissaAndNoValueWords) {
  const struct {
    quint16 word;
    int ppm;
  } cases[] = {
      {0x0190, 400},    {0x1FA0, 8000},    // e = 1, m = 4000
      {0x0000, 0},      {0x7FFF, 524160},  // 2^7 × 4095
      {0x8010, -4080},  // m = 4096 - 16
      {0x8000, -4096},  {0xF000, -1},      {0xF005, -1}, {0xF00F, -1},
      {0xF010, -522240},  // first word after the no-value range: -(2^7 × 4080)
  };
  for (const auto& c : cases) EXPECT_EQ(reading::DecodeCo2(c.word), c.ppm) << std::hex << c.word;
}

TEST(Folders, ProgramFolderAndEnsureFolder) {
  EXPECT_EQ(FolderOfProgramPath(QStringLiteral("/opt/tavlo/bin/Aq50")), QStringLiteral("/opt/tavlo/bin"));
  // A path with no usable separator comes back whole. The slash counts from index 2 on, which is
  // why "ab/c" is cut and "/a" is not.
  EXPECT_EQ(FolderOfProgramPath(QStringLiteral("Aq50")), QStringLiteral("Aq50"));
  EXPECT_EQ(FolderOfProgramPath(QStringLiteral("/a")), QStringLiteral("/a"));  // '/' before the third character
  EXPECT_EQ(FolderOfProgramPath(QStringLiteral("ab/c")), QStringLiteral("ab"));
  EXPECT_EQ(ProgramFolder(), QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());

  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QString one = root.path() + QStringLiteral("/one");
  // A folder that already exists counts as success. One missing level is created, but not two at
  // once, and a plain file of that name is a failure.
  EXPECT_TRUE(EnsureFolder(root.path()));
  EXPECT_TRUE(EnsureFolder(one));
  EXPECT_TRUE(QFileInfo(one).isDir());
  EXPECT_FALSE(EnsureFolder(root.path() + QStringLiteral("/two/levels")));
  QFile file(root.path() + QStringLiteral("/file"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(EnsureFolder(file.fileName()));
}

TEST(Folders, DefaultDataFolderIsMadeBelowTheDocuments) {
  QTemporaryDir documents;
  ASSERT_TRUE(documents.isValid());
  // The Documents folder itself does not exist yet, so the call has to create several levels,
  // which a single EnsureFolder call would refuse to do.
  const QString folder = DefaultDataFolderIn(documents.path() + QStringLiteral("/Documents"));
  EXPECT_EQ(folder, documents.path() + QStringLiteral("/Documents/Korvell Corp/Tavlo for Windows"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(DefaultDataFolderIn(QString()), ProgramFolder());
  // The test's own home stands in for the user's.
  const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
  // Works because main pointed HOME and the config folder at a temporary place before Qt looked up
  // the documents folder.
  EXPECT_EQ(DefaultDataFolder(), home + QStringLiteral("/Documents/Korvell Corp/Tavlo for Windows"));
  EXPECT_TRUE(QFileInfo(DefaultDataFolder()).isDir());
}

TEST(ChooseFolder, CancelOrAPathThatFitsTheBuffer) {
  ScriptedUserInterface ui;
  // The scripted answers are used up one per ChooseFolder call, in this order: cancel, a path of
  // 301 single-byte characters, a path of 1 + 130 × 3 = 391 bytes, and a short one that must come
  // back unchanged.
  ui.folderAnswers = {std::nullopt, QStringLiteral("/") + QString(300, QLatin1Char('a')),
                      QStringLiteral("/") + QString(130, QChar(0x6A5F)), QStringLiteral("/data/lab")};
  EXPECT_FALSE(ChooseFolder(ui, QStringLiteral("/start")).has_value());
  // Has to be an assertion that stops the test, since the next line indexes the first dialog.
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].initialPath, QStringLiteral("/start"));
  EXPECT_EQ(ChooseFolder(ui, QString())->size(), 259);
  // Paths count in UTF-8: 1 + 86 × 3 = 259 bytes, the 87th kanji would not fit whole.
  EXPECT_EQ(*ChooseFolder(ui, QString()), QStringLiteral("/") + QString(86, QChar(0x6A5F)));
  EXPECT_EQ(*ChooseFolder(ui, QString()), QStringLiteral("/data/lab"));
}

TEST(Help, PagesBesideTheProgramWithAnAnchorPerTopic) {
  // The help file's name without .chm becomes a folder below help, and the topic number becomes
  // the anchor. Topic 0 means no anchor at all.
  const QUrl page = HelpPageUrl(QStringLiteral("TavlonWin.chm"), 1341450);
  EXPECT_EQ(page.toLocalFile(), ProgramFolder() + QStringLiteral("/help/TavlonWin/index.html"));
  EXPECT_EQ(page.fragment(), QStringLiteral("topic-1341450"));
  EXPECT_FALSE(HelpPageUrl(QStringLiteral("Driver.chm"), 0).hasFragment());
  EXPECT_TRUE(HelpPageUrl(QStringLiteral("Driver.chm"), 0).toLocalFile().endsWith(QStringLiteral("/help/Driver/index.html")));
}

TEST(Help, OpensThePageOrShowsTheMessage) {
  // A page that is not there: the message, and the opener is not asked.
  QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  QUrl missing = QUrl::fromLocalFile(empty.path() + QStringLiteral("/TavlonWin/index.html"));
  missing.setFragment(QStringLiteral("topic-51230"));
  ScriptedUserInterface ui;
  int opened = 0;
  // This opener would report success if it were called, so the false result can only come from the
  // check for the page. The message takes its .chm name from the folder that holds the page.
  EXPECT_FALSE(OpenHelpPage(ui, missing, [&](const QUrl&) { return ++opened > 0; }));
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, QStringLiteral("ヘルプファイル <TavlonWin.chm> が起動できません。"));
  EXPECT_EQ(ui.messages[0].buttons, MessageButtons::Ok);

  // A page that is there goes to the opener with its anchor.
  QTemporaryDir help;
  ASSERT_TRUE(help.isValid());
  QFile index(help.path() + QStringLiteral("/index.html"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.close();
  QUrl page = QUrl::fromLocalFile(index.fileName());
  page.setFragment(QStringLiteral("topic-51230"));
  QUrl shown;
  EXPECT_TRUE(OpenHelpPage(ui, page, [&](const QUrl& url) { shown = url; return true; }));
  EXPECT_EQ(shown, page);
  // The same ui collects messages through the whole test, so a count still at 1 shows that a
  // successful opening adds none. An opener that returns false adds one, like a missing page.
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_FALSE(OpenHelpPage(ui, page, [](const QUrl&) { return false; }));
  EXPECT_EQ(ui.messages.size(), 2u);

  // Without an installed opener the request fails the same way.
  SetHelpOpener(nullptr);
  EXPECT_FALSE(OpenHelp(ui, 0));
  EXPECT_EQ(ui.messages.size(), 3u);
}

}  // namespace
}  // namespace aq50
