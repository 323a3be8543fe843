// The settings store: defaults, names and types of the stored entries, the
// group exchanges, and what the resident launcher sees.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "app_settings.h"
#include "shell_test_env.h"
#include "utilities.h"

namespace aq50 {
namespace {

// Direction flags for the Exchange calls. With r a call fills its reference arguments from the
// store, and with w it writes their current values to it.
constexpr char r = kSettingsRead;
constexpr char w = kSettingsWrite;
const QString kSettings = QStringLiteral("Settings");

// Each test starts with an empty store of its own.
class AppSettingsTest : public ::testing::Test {
 protected:
  // The settings member is already constructed when this runs, so the tests count on later calls
  // to it using the folder given here. A fatal failure in SetUp makes gtest skip the test body, so
  // no test goes on without a valid folder of its own.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    test::UseSettingsFolder(folder_.path());
  }
  // The raw store, to check what the exchanges wrote and to plant values the
  // way an outside writer would.
  static QStringList RawKeys() {
    // allKeys returns full paths such as Settings/DateForm, the same section/entry form that
    // RawValue and Plant take as a key.
    QSettings raw(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsApplication));
    return raw.allKeys();
  }
  static QVariant RawValue(const QString& key) {
    QSettings raw(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsApplication));
    return raw.value(key);
  }
  // The QSettings object is local, and its destructor syncs, so the planted value has left it by
  // the time Plant returns and the next AppSettings call can find it.
  static void Plant(const QString& key, const QVariant& value) {
    QSettings raw(QString::fromLatin1(kSettingsCompany), QString::fromLatin1(kSettingsApplication));
    raw.setValue(key, value);
  }
  QString Folder() const { return folder_.path(); }

  AppSettings settings;

 private:
  // Removes the folder and the store in it when the fixture is destroyed, which is how each test
  // begins without entries from the one before. Declared after settings, so it goes first.
  QTemporaryDir folder_;
};

TEST_F(AppSettingsTest, EmptyStoreReadsEveryDefault) {
  // Members start with values no default has, so a member a read forgets shows.
  constexpr qint32 kJunk = -777;
  qint32 execGraph = kJunk, nameWay = kJunk, rule = kJunk, x = kJunk, y = kJunk, height = kJunk, style = kJunk,
         tab = kJunk, dateForm = kJunk, termWay = kJunk;
  qint32 whenConnectAq = kJunk, showConnecting = kJunk, whenConnectExec = kJunk, unit = kJunk;
  qint16 showIntvl = -7;
  QString hours = QStringLiteral("junk");
  settings.ExchangeDownloadOptions(r, execGraph, nameWay);
  settings.ExchangeFileNameRule(r, rule);
  settings.ExchangeWindowPosition(r, x, y);
  // This exchange also returns the height, so both the result here and the argument further down
  // are compared with 165.
  EXPECT_EQ(settings.ExchangeDeviceListHeight(r, height), 165);
  settings.ExchangeListViewStyle(r, style);
  settings.ExchangeActiveTab(r, tab);
  settings.ExchangeDateForm(r, dateForm);
  settings.ExchangeDownloadTerm(r, termWay, hours);
  settings.ExchangeAppOptions(r, whenConnectAq, showConnecting, showIntvl, whenConnectExec, unit);

  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 32);
  EXPECT_EQ(height, 165);
  EXPECT_EQ(style, 0);         // large icons
  EXPECT_EQ(tab, 0);           // download tab
  EXPECT_EQ(dateForm, 4);
  EXPECT_EQ(unit, 0);          // °C
  EXPECT_EQ(execGraph, 1);     // graph opens after downloads
  EXPECT_EQ(nameWay, 1);       // default file names
  EXPECT_EQ(rule, 1);          // internal ID + date
  EXPECT_EQ(termWay, 0);       // all data
  EXPECT_EQ(hours, QStringLiteral("1"));
  EXPECT_EQ(whenConnectExec, 1);  // the launcher starts the program
  EXPECT_EQ(whenConnectAq, 0);
  EXPECT_EQ(showConnecting, 0);
  EXPECT_EQ(showIntvl, 60);

  // Nine different numbers in member order, none equal to the default expected for its member, so
  // a member left unread keeps its number and can be identified from the failure.
  MonitorSettings monitor{1, 2, 3, 4, 5, 6, 7, 8, 9};
  settings.ExchangeMonitorSettings(r, 0x0012ABCD, monitor);
  EXPECT_EQ(monitor.interval, 60);
  EXPECT_EQ(monitor.viewDataNum, 20);
  EXPECT_EQ(monitor.graphOn, 0);
  EXPECT_EQ(monitor.dataColour, 0x000000u);
  EXPECT_EQ(monitor.backColour, kButtonFaceColour);
  EXPECT_EQ(monitor.graphBackColour, 0xD0D0D0u);
  // The low byte is red: 0xC03010 splits into 0x10 = 16 red, 0x30 = 48 green and 0xC0 = 192 blue.
  // Writing the constant in the usual RGB order would swap red and blue.
  EXPECT_EQ(monitor.graphChan1Colour, 0xC03010u);  // red 16, green 48, blue 192
  EXPECT_EQ(monitor.graphChan2Colour, 0x2010C0u);
  EXPECT_EQ(monitor.graphChan3Colour, 0x20C010u);

  // A column width falls back to the caller's current width.
  qint32 width = 77;
  // Nothing is stored for this column, and the result is the caller's 77 rather than the 224 that
  // DefaultColumnWidth gives for the same column. A caller wanting the standard width must put it
  // in the variable before the read.
  settings.ExchangeFolderColumnWidth(r, 2, width);
  EXPECT_EQ(width, 77);

  const MailSettings mail = settings.LoadMailSettings();
  EXPECT_EQ(mail.useEmail, 0);
  EXPECT_EQ(mail.intervalMinutes, 3600);
  EXPECT_EQ(mail.sendWay, 0);
  EXPECT_TRUE(mail.subject.isEmpty());
  EXPECT_TRUE(mail.addresses.isEmpty());
  EXPECT_TRUE(mail.activeAddresses.isEmpty());

  EXPECT_EQ(settings.GetInt(kSettings, QString::fromLatin1(kEntryConfirmRecStart), kDefaultConfirmRecStart), 0);
  // Runs after all the reads above, so a read in this test that saved its fallback would leave a
  // key here.
  EXPECT_TRUE(RawKeys().isEmpty()) << "reading must not create entries";
}

// These widths come from the section name and a column number counted from 1, without the store.
// PropColumn 3 yields 0. ColumnEntryName pads the number to two digits, so column 3 is stored as
// cw03.
TEST_F(AppSettingsTest, DefaultColumnWidthsAreTheStoredOnes) {
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("FolderColumn"), 1), 68);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("FolderColumn"), 2), 224);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("FolderColumn"), 3), 64);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("AqColumn"), 1), 216);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("PropColumn"), 1), 110);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("PropColumn"), 2), 140);
  EXPECT_EQ(DefaultColumnWidth(QStringLiteral("PropColumn"), 3), 0);
  EXPECT_EQ(ColumnEntryName(3), QStringLiteral("cw03"));
}

// Every group written, then checked under its exact section and entry names
// (what the launcher and older stores rely on) and read back into fresh members.
TEST_F(AppSettingsTest, GroupsWriteUnderTheirNamesAndReadBack) {
  // Each value here differs from the default checked in the empty-store test, so an exchange that
  // failed to write cannot pass by reading its default back.
  qint32 execGraph = 0, nameWay = 0, rule = 5, x = -40, y = 700, height = 220, style = 3, tab = 1, dateForm = 6,
         termWay = 1;
  qint32 whenConnectAq = 1, showConnecting = 1, whenConnectExec = 0, unit = 1;
  qint16 showIntvl = 120;
  QString hours = QStringLiteral("48");
  settings.ExchangeDownloadOptions(w, execGraph, nameWay);
  settings.ExchangeFileNameRule(w, rule);
  settings.ExchangeWindowPosition(w, x, y);
  settings.ExchangeDeviceListHeight(w, height);
  settings.ExchangeListViewStyle(w, style);
  settings.ExchangeActiveTab(w, tab);
  settings.ExchangeDateForm(w, dateForm);
  settings.ExchangeDownloadTerm(w, termWay, hours);
  settings.ExchangeAppOptions(w, whenConnectAq, showConnecting, showIntvl, whenConnectExec, unit);
  qint32 folderWidth = 300, deviceWidth = 180, propertyWidth = 95;
  settings.ExchangeFolderColumnWidth(w, 2, folderWidth);
  settings.ExchangeDeviceColumnWidth(w, 1, deviceWidth);
  settings.ExchangePropertyColumnWidth(w, 2, propertyWidth);
  // Written for id 0x0012ABCD, which becomes the section CurrentMonitor0012ABCD: eight upper-case
  // hex digits with leading zeros kept. Each logger thus has a section of its own.
  MonitorSettings monitor{30, 50, 1, 0x0000FF, 0x112233, 0x445566, 0x778899, 0xAABBCC, 0xFFFFFF};
  settings.ExchangeMonitorSettings(w, 0x0012ABCD, monitor);

  // One row per entry written above, spelled out literally rather than through the shared
  // constants, so a changed constant cannot change the expectation with it. The hours text "48"
  // appears as the number 48, since that exchange stores an integer.
  const struct {
    const char* section;
    const char* entry;
    qint32 value;
  } stored[] = {
      {"Settings", "ExecGraph", 0},        {"Settings", "DownloadNameWay", 0},
      {"Settings", "FilenameRule", 5},     {"position", "frameX", -40},
      {"position", "frameY", 700},         {"position", "KokiListHeight", 220},
      {"Settings", "AQListViewStyle", 3},  {"Settings", "ActiveTab", 1},
      {"Settings", "DateForm", 6},         {"Settings", "DownloadTermWay", 1},
      {"Settings", "DownloadTermHour", 48}, {"Settings", "WhenConnectAQ", 1},
      {"Settings", "ShowDataConnecting", 1}, {"Settings", "ShowDataIntvl", 120},
      {"Settings", "WhenConnectExec", 0},  {"Settings", "AppOndoMode", 1},
      {"FolderColumn", "cw02", 300},       {"AqColumn", "cw01", 180},
      {"PropColumn", "cw02", 95},          {"CurrentMonitor0012ABCD", "Intvl", 30},
      {"CurrentMonitor0012ABCD", "viewDataNum", 50}, {"CurrentMonitor0012ABCD", "graphON", 1},
      {"CurrentMonitor0012ABCD", "chDataColor", 0x0000FF}, {"CurrentMonitor0012ABCD", "chBackColor", 0x112233},
      {"CurrentMonitor0012ABCD", "graBackColor", 0x445566}, {"CurrentMonitor0012ABCD", "graChan1Color", 0x778899},
      {"CurrentMonitor0012ABCD", "graChan2Color", 0xAABBCC}, {"CurrentMonitor0012ABCD", "graChan3Color", 0xFFFFFF},
  };
  // The fallback -999 is not an expected value in the table, so a missing or misspelled entry
  // fails, and the message names its section and entry.
  for (const auto& s : stored)
    EXPECT_EQ(settings.GetInt(QString::fromLatin1(s.section), QString::fromLatin1(s.entry), -999), s.value)
        << s.section << "/" << s.entry;
  // Integers are stored as numbers, not as text of some other form.
  EXPECT_EQ(RawValue(QStringLiteral("position/frameX")).toInt(), -40);

  // All start at 9, which none of the expected results equals, so a read that leaves its argument
  // alone is noticed.
  qint32 execGraph2 = 9, nameWay2 = 9, rule2 = 9, x2 = 9, y2 = 9, height2 = 9, style2 = 9, tab2 = 9, dateForm2 = 9,
         termWay2 = 9, whenConnectAq2 = 9, showConnecting2 = 9, whenConnectExec2 = 9, unit2 = 9;
  qint16 showIntvl2 = 9;
  QString hours2;
  settings.ExchangeDownloadOptions(r, execGraph2, nameWay2);
  settings.ExchangeFileNameRule(r, rule2);
  settings.ExchangeWindowPosition(r, x2, y2);
  settings.ExchangeDeviceListHeight(r, height2);
  settings.ExchangeListViewStyle(r, style2);
  settings.ExchangeActiveTab(r, tab2);
  settings.ExchangeDateForm(r, dateForm2);
  settings.ExchangeDownloadTerm(r, termWay2, hours2);
  settings.ExchangeAppOptions(r, whenConnectAq2, showConnecting2, showIntvl2, whenConnectExec2, unit2);
  // Both lists must keep the same order. Comparing them whole prints all the values on failure,
  // which shows whether two members were exchanged for each other.
  EXPECT_EQ((std::vector<qint32>{execGraph2, nameWay2, rule2, x2, y2, height2, style2, tab2, dateForm2, termWay2,
                                 whenConnectAq2, showConnecting2, whenConnectExec2, unit2}),
            (std::vector<qint32>{0, 0, 5, -40, 700, 220, 3, 1, 6, 1, 1, 1, 0, 1}));
  EXPECT_EQ(showIntvl2, 120);
  EXPECT_EQ(hours2, QStringLiteral("48"));
  qint32 width = 0;
  settings.ExchangeFolderColumnWidth(r, 2, width);
  EXPECT_EQ(width, 300);
  MonitorSettings back;
  settings.ExchangeMonitorSettings(r, 0x0012ABCD, back);
  EXPECT_EQ(back.interval, 30);
  EXPECT_EQ(back.viewDataNum, 50);
  EXPECT_EQ(back.graphOn, 1);
  EXPECT_EQ(back.backColour, 0x112233u);
  EXPECT_EQ(back.graphChan3Colour, 0xFFFFFFu);
  // Another logger's monitor section is untouched.
  MonitorSettings other;
  // The id differs from the written one in its last digit alone, and the interval comes back as
  // the default 60 instead of 30, so the whole id takes part in the section name.
  settings.ExchangeMonitorSettings(r, 0x0012ABCE, other);
  EXPECT_EQ(other.interval, 60);
}

TEST_F(AppSettingsTest, OtherDirectionsNeitherReadNorWrite) {
  // A stored value that differs from the 15 held in e below, so a stray read of DateForm would
  // change e to 2.
  Plant(QStringLiteral("Settings/DateForm"), 2);
  // The upper-case letters are included because the direction is case-sensitive: 'R' and 'W' must
  // do as little as '\0' or 'x'.
  for (const char direction : {'\0', 'R', 'W', 'x'}) {
    qint32 a = 11, b = 12, c = 13, d = 14, e = 15;
    qint16 s = 16;
    QString hours = QStringLiteral("17");
    QString path = QStringLiteral("/keep");
    MonitorSettings monitor{21, 22, 23, 24, 25, 26, 27, 28, 29};
    settings.ExchangeDownloadOptions(direction, a, b);
    settings.ExchangeFileNameRule(direction, a);
    settings.ExchangeWindowPosition(direction, a, b);
    settings.ExchangeDeviceListHeight(direction, a);
    settings.ExchangeListViewStyle(direction, a);
    settings.ExchangeAppOptions(direction, a, b, s, c, d);
    settings.ExchangeActiveTab(direction, a);
    settings.ExchangeDateForm(direction, e);
    settings.ExchangeDownloadTerm(direction, a, hours);
    settings.ExchangeFolderColumnWidth(direction, 1, a);
    settings.ExchangeDeviceColumnWidth(direction, 1, a);
    settings.ExchangePropertyColumnWidth(direction, 1, a);
    settings.ExchangeMonitorSettings(direction, 1, monitor);
    settings.ExchangeSaveFolder(direction, QStringLiteral("00000001"), path);
    // Several calls share a and b, so this shows that one of them touched its argument but not
    // which. The 16-bit s is widened to fit the list.
    EXPECT_EQ((std::vector<qint32>{a, b, c, d, e, s}), (std::vector<qint32>{11, 12, 13, 14, 15, 16}))
        << "direction " << int(direction);
    EXPECT_EQ(hours, QStringLiteral("17"));
    EXPECT_EQ(path, QStringLiteral("/keep"));
    EXPECT_EQ(monitor.interval, 21);
    EXPECT_EQ(monitor.graphChan3Colour, 29u);
  }
  // The planted key is still the sole one after four rounds of calls, so no direction created an
  // entry.
  EXPECT_EQ(RawKeys(), QStringList{QStringLiteral("Settings/DateForm")});
}

TEST_F(AppSettingsTest, SixteenBitMembersKeepTheirWidth) {
  // Written from a 16-bit variable: sign-extended.
  qint32 a = 0, b = 0, c = 1, d = 0;
  qint16 interval = -2;
  settings.ExchangeAppOptions(w, a, b, interval, c, d);
  // The sign survives the widening: -2 is stored as -2, not as 65534, which is what the same 16
  // bits would give unsigned.
  EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("ShowDataIntvl"), 0), -2);
  // A wider value from outside is held in its low 16 bits.
  Plant(QStringLiteral("Settings/ShowDataIntvl"), 70000);      // 0x11170
  Plant(QStringLiteral("CurrentMonitor00000001/Intvl"), 65535);  // 0xFFFF
  settings.ExchangeAppOptions(r, a, b, interval, c, d);
  // 70000 is 0x11170. Dropping the bits above the low 16 leaves 0x1170, which is 4464, and the
  // read neither clamps the value nor falls back to the default.
  EXPECT_EQ(interval, 0x1170);
  MonitorSettings monitor;
  settings.ExchangeMonitorSettings(r, 1, monitor);
  // 0xFFFF fits in 16 bits but sets the sign bit, so the signed member holds -1 instead of 65535.
  EXPECT_EQ(monitor.interval, -1);
}

TEST_F(AppSettingsTest, IntegerReadsTakeUnsignedWordsAndIgnoreText) {
  // A 32-bit unsigned value (as the registry holds colours) reads as the same bits.
  Plant(QStringLiteral("Settings/Big"), 4294967295LL);
  Plant(QStringLiteral("Settings/Word"), QStringLiteral("hello"));
  // One more than the largest 32-bit value. It is not cut down to its low bits, which would give
  // 0; GetInt treats it like text and returns the caller's 5.
  Plant(QStringLiteral("Settings/TooBig"), 4294967296LL);
  EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("Big"), 5), -1);
  EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("Word"), 5), 5);
  EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("TooBig"), 5), 5);
  // Comma, semicolon and double quotes have a meaning of their own in INI text, so this string
  // comes back whole only if it is escaped on writing and unescaped on reading.
  settings.WriteString(QStringLiteral("eMail"), QStringLiteral("Subject"), QStringLiteral("CO2, 1000 ppm; \"alarm\""));
  EXPECT_EQ(settings.GetString(QStringLiteral("eMail"), QStringLiteral("Subject"), QString()),
            QStringLiteral("CO2, 1000 ppm; \"alarm\""));
}

TEST_F(AppSettingsTest, SaveFolderDefaultsBesideTheDataFolderAndRefusesOverlongValues) {
  const QString entry = QStringLiteral("0012ABCD");
  QString path;
  // With no entry stored, the path is built from the default data folder and the entry name, even
  // though the variable passed in was empty.
  settings.ExchangeSaveFolder(r, entry, path);
  EXPECT_EQ(path, DefaultDataFolder() + QStringLiteral("/0012ABCD"));

  // One slash plus 258 letters makes 259 bytes, the longest path that still reads back unchanged.
  QString longest = QStringLiteral("/") + QString(258, QLatin1Char('a'));  // 259 bytes
  settings.ExchangeSaveFolder(w, entry, longest);
  settings.ExchangeSaveFolder(r, entry, path);
  EXPECT_EQ(path, longest);

  // Planted directly, so the limit is met on the read side. One byte more than the longest path
  // makes the read discard the value and return the default folder instead of a shortened path,
  // which would name a different folder.
  Plant(QStringLiteral("SaveFolder/0012ABCD"), longest + QLatin1Char('a'));  // 260 bytes
  settings.ExchangeSaveFolder(r, entry, path);
  EXPECT_EQ(path, DefaultDataFolder() + QStringLiteral("/0012ABCD"));

  // Bytes count, not characters: 130 kanji are 390 bytes in UTF-8.
  Plant(QStringLiteral("SaveFolder/0012ABCD"), QString(130, QChar(0x6A5F)));
  settings.ExchangeSaveFolder(r, entry, path);
  EXPECT_EQ(path, DefaultDataFolder() + QStringLiteral("/0012ABCD"));
}

// The text is parsed up to the first character that cannot continue a whole number. Leading spaces
// and a sign are accepted, "1.5" stops at the point and gives 1, and text without leading digits
// gives 0. A number too large for 32 bits becomes 2147483647 rather than wrapping round.
TEST_F(AppSettingsTest, HourTextStoresItsLeadingNumber) {
  const struct {
    const char* text;
    qint32 stored;
  } cases[] = {
      {"24", 24}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"  7", 7}, {"-3", -3}, {"+5", 5},
      {"99999", 99999}, {"1.5", 1}, {"99999999999", 2147483647},
  };
  for (const auto& c : cases) {
    qint32 way = 1;
    QString hours = QString::fromLatin1(c.text);
    settings.ExchangeDownloadTerm(w, way, hours);
    // The fallback -1 is not among the expected numbers, so a stored 0 from "abc" or empty text
    // can be told from an entry that was not written.
    EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("DownloadTermHour"), -1), c.stored) << c.text;
    QString back;
    settings.ExchangeDownloadTerm(r, way, back);
    // The reader returns the stored number as text, so what the user typed is not preserved:
    // "12abc" comes back as "12", and empty text as "0".
    EXPECT_EQ(back, QString::number(c.stored)) << c.text;
  }
}

TEST_F(AppSettingsTest, MailAddressesAreActiveOnlyWhenChecked) {
  Plant(QStringLiteral("eMail/UseEmail"), 1);
  Plant(QStringLiteral("eMail/SmtpName"), QStringLiteral("smtp.example.org"));
  // The count decides how many numbered entries are read, starting at addr001. With 2, the third
  // address is left out although it exists and is checked.
  Plant(QStringLiteral("eMailTo/AddrNum"), 2);
  Plant(QStringLiteral("eMailTo/addr001"), QStringLiteral("first@example.org"));
  Plant(QStringLiteral("eMailTo/addr002"), QStringLiteral("second@example.org"));
  Plant(QStringLiteral("eMailTo/addr002chk"), 1);
  Plant(QStringLiteral("eMailTo/addr003"), QStringLiteral("beyond the count"));
  Plant(QStringLiteral("eMailTo/addr003chk"), 1);
  MailSettings mail = settings.LoadMailSettings();
  EXPECT_EQ(mail.useEmail, 1);
  EXPECT_EQ(mail.smtpName, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(mail.addresses, (QStringList{QStringLiteral("first@example.org"), QStringLiteral("second@example.org")}));
  // Runs parallel to addresses. The first address has no chk entry, which counts as 0, so it stays
  // in the full list but is missing from activeAddresses.
  EXPECT_EQ(mail.checks, (QList<qint16>{0, 1}));
  EXPECT_EQ(mail.activeAddresses, QStringList{QStringLiteral("second@example.org")});

  // Only the low 16 bits of the count matter: 0x10001 is one address, 0xFFFF none.
  Plant(QStringLiteral("eMailTo/AddrNum"), 0x10001);
  EXPECT_EQ(settings.LoadMailSettings().addresses.size(), 1);
  Plant(QStringLiteral("eMailTo/AddrNum"), 0xFFFF);
  EXPECT_TRUE(settings.LoadMailSettings().addresses.isEmpty());
}

// The resident launcher is another process: it must see each write of the
// program at once, and the program each of its writes, with no restart.
TEST_F(AppSettingsTest, AnotherProcessSeesEachWriteAtOnce) {
  // Runs the peer program once and returns its trimmed output. The folder goes first in the
  // arguments because the redirect made in SetUp does not reach another process. Waiting for the
  // exit puts the peer's write before the next read here. EXPECT is used because ASSERT cannot
  // return from a lambda that yields a value.
  auto peer = [this](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(AQ50_SETTINGS_PEER), QStringList{Folder()} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
  };
  const QString exec = QString::fromLatin1(kEntryWhenConnectExec);
  // The program reads first, so a cached store would show up below.
  EXPECT_EQ(settings.GetInt(kSettings, exec, kDefaultWhenConnectExec), 1);
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("0")});
  // The fallback is 1, so a 0 here can have come from the peer's write alone, not from a missing
  // entry.
  EXPECT_EQ(settings.GetInt(kSettings, exec, kDefaultWhenConnectExec), 0);
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("1")});
  EXPECT_EQ(settings.GetInt(kSettings, exec, kDefaultWhenConnectExec), 1);

  qint32 a = 0, b = 0, off = 0, unit = 0;
  qint16 interval = 60;
  // Passing off as the launcher flag replaces the 1 the peer wrote last with 0, and the same call
  // stores the interval of 60 that is looked for at the end.
  settings.ExchangeAppOptions(w, a, b, interval, off, unit);
  EXPECT_EQ(peer({QStringLiteral("read"), kSettings, exec}), QStringLiteral("0"));
  // Writes of both sides merge: the program's other entries survive the peer's write.
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("1")});
  // The peer wrote after the program did. Had it saved a whole store of its own over the file,
  // this entry would be gone and the fallback -1 would come back.
  EXPECT_EQ(settings.GetInt(kSettings, QStringLiteral("ShowDataIntvl"), -1), 60);
}

// The Effective functions turn a stored number into a usable one without touching the store.
// Style, tab, date form and frame coordinate replace a bad value with a fixed one, while the list
// height is clamped to the nearer bound: for a frame of 400 the range is 50 to 400 - 50 = 350, so
// 390 becomes 350. The coordinate limit is inclusive: 1920 - 30 = 1890 stays and 1891 becomes 16.
TEST(StoredValueRepair, OutOfRangeValuesFallBack) {
  const struct {
    const char* name;
    qint32 got;
    qint32 want;
  } cases[] = {
      {"style 0 stays", EffectiveListViewStyle(0), 0},
      {"style 3 stays", EffectiveListViewStyle(3), 3},
      {"style 1 is large icons", EffectiveListViewStyle(1), 0},
      {"style 2 is large icons", EffectiveListViewStyle(2), 0},
      {"tab 1 stays", EffectiveActiveTab(1), 1},
      {"tab 5 is the download tab", EffectiveActiveTab(5), 0},
      {"tab -1 is the download tab", EffectiveActiveTab(-1), 0},
      {"date form 6 stays", EffectiveDateForm(6), 6},
      {"date form 9 is 0", EffectiveDateForm(9), 0},
      {"date form -1 is 0", EffectiveDateForm(-1), 0},
      {"minimised window's -32000 is 16", EffectiveFrameCoordinate(-32000, 1920), 16},
      {"x at the extent - 30 stays", EffectiveFrameCoordinate(1890, 1920), 1890},
      {"x beyond the extent - 30 is 16", EffectiveFrameCoordinate(1891, 1920), 16},
      {"list height below 50", EffectiveDeviceListHeight(10, 400), 50},
      {"list height above frame - 50", EffectiveDeviceListHeight(390, 400), 350},
      {"list height inside", EffectiveDeviceListHeight(165, 400), 165},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace aq50
