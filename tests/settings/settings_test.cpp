// The settings store: defaults, names and types of the stored entries, the
// typed groups, the repairs of stored values, a store as the program has
// always written it, and what the resident launcher sees.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app_prefs.h"
#include "download_prefs.h"
#include "mail_prefs.h"
#include "monitor_prefs.h"
#include "settings_store.h"
#include "shell_test_env.h"
#include "window_prefs.h"

namespace aq50 {
namespace {

using settings::GetInt;
using settings::GetString;
using settings::WriteInt;
using settings::WriteString;
using Columns = WindowPrefs::Columns;

const QString kSettings = QStringLiteral("Settings");
// The data folder the save folders fall back to, as the caller passes it.
const QString kDataFolder = QStringLiteral("/home/lab/Documents/Korvell Corp/Tavlo for Windows");

// Each test starts with an empty store of its own.
class SettingsTest : public ::testing::Test {
 protected:
  // Runs before the first access, so a test sees neither the user's own settings nor the entries
  // of an earlier test.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    test::UseSettingsFolder(folder_.path());
  }
  // The raw store, to check what the groups wrote and to plant values the way
  // an outside writer would.
  static QSettings Raw() {
    // Opens a new QSettings for each call, past the typed groups and their repairs. The object
    // lasts until the end of the calling statement, and its destructor writes out pending changes,
    // so a planted value is in the file before the next line reads it.
    return QSettings(QString::fromLatin1(settings::kCompany), QString::fromLatin1(settings::kApplication));
  }
  static QStringList RawKeys() { return Raw().allKeys(); }
  static QVariant RawValue(const QString& key) { return Raw().value(key); }
  static void Plant(const QString& key, const QVariant& value) { Raw().setValue(key, value); }
  QString Folder() const { return folder_.path(); }
  // The store's file, where the program has always kept it.
  QString StoreFile() const {
    // Follows the layout QSettings uses for its native files on Unix. The two fixture tests depend
    // on this being the very file the store uses.
    return Folder() + QLatin1Char('/') + QLatin1String(settings::kCompany) + QLatin1Char('/') +
           QLatin1String(settings::kApplication) + QStringLiteral(".conf");
  }

 private:
  QTemporaryDir folder_;
};

TEST_F(SettingsTest, EmptyStoreReadsEveryDefault) {
  const QSize desktop(1920, 1080);
  // The groups take their surroundings as arguments: the desktop size for the position, the height
  // of the tab frame for the list. Both are large enough here that the defaults come back without
  // a repair.
  EXPECT_EQ(WindowPrefs::framePosition(desktop), QPoint(32, 32));
  EXPECT_EQ(WindowPrefs::deviceListHeight(400), 165);
  EXPECT_EQ(WindowPrefs::listViewStyle(), 0);  // large icons
  EXPECT_EQ(WindowPrefs::activeTab(), 0);      // download tab
  EXPECT_EQ(AppPrefs::dateForm(), 4);
  EXPECT_EQ(AppPrefs::appOndoMode(), 0);       // °C
  EXPECT_EQ(DownloadPrefs::execGraph(), 1);    // graph opens after downloads
  EXPECT_EQ(DownloadPrefs::nameWay(), 1);      // default file names
  EXPECT_EQ(DownloadPrefs::fileNameRule(), 1); // internal ID + date
  EXPECT_EQ(DownloadPrefs::termWay(), 0);      // all data
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("1"));
  EXPECT_EQ(AppPrefs::whenConnectExec(), 1);   // the launcher starts the program
  EXPECT_EQ(AppPrefs::whenConnectAq(), 0);
  EXPECT_EQ(AppPrefs::showDataConnecting(), 0);
  EXPECT_EQ(AppPrefs::showDataIntvl(), 60);
  EXPECT_EQ(AppPrefs::confirmRecStart(), 0);

  // The id selects a section of its own, so a logger without entries gets the defaults whatever is
  // stored for another one.
  const MonitorPrefs monitor(0x0012ABCD);
  EXPECT_EQ(monitor.interval(), 60);
  EXPECT_EQ(monitor.viewDataNum(), 20);
  EXPECT_EQ(monitor.graphOn(), 0);
  EXPECT_EQ(monitor.dataColour(), 0x000000u);
  EXPECT_EQ(monitor.backColour(), MonitorPrefs::kButtonFaceColour);
  EXPECT_EQ(monitor.graphBackColour(), 0xD0D0D0u);
  EXPECT_EQ(monitor.graphChan1Colour(), 0xC03010u);  // red 16, green 48, blue 192
  // Red is in the low byte: 0x2010C0 is red 192, green 16, blue 32, and 0x20C010 below is red 16,
  // green 192, blue 32.
  EXPECT_EQ(monitor.graphChan2Colour(), 0x2010C0u);
  EXPECT_EQ(monitor.graphChan3Colour(), 0x20C010u);

  const MailPrefs mail = MailPrefs::Load();
  EXPECT_EQ(mail.useEmail, 0);
  EXPECT_EQ(mail.intervalMinutes, 3600);
  EXPECT_EQ(mail.sendWay, 0);
  EXPECT_TRUE(mail.subject.isEmpty());
  EXPECT_TRUE(mail.addresses.isEmpty());
  EXPECT_TRUE(mail.activeAddresses.isEmpty());

  // A getter that wrote its default back would fix that value in the store, and a later change of
  // the default would not reach it.
  EXPECT_TRUE(RawKeys().isEmpty()) << "reading must not create entries";
}

TEST_F(SettingsTest, DefaultColumnWidthsAreTheStoredOnes) {
  // Columns count from 1, so Folder 0 and Property 3 name columns that do not exist; reading their
  // width gives 0.
  const struct {
    Columns columns;
    int column;
    qint32 width;
  } cases[] = {
      {Columns::Folder, 1, 68},    {Columns::Folder, 2, 224},  {Columns::Folder, 3, 64},
      {Columns::Device, 1, 216},   {Columns::Property, 1, 110}, {Columns::Property, 2, 140},
      {Columns::Property, 3, 0},   {Columns::Folder, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowPrefs::columnWidth(c.columns, c.column), c.width) << int(c.columns) << "/" << c.column;
  EXPECT_EQ(WindowPrefs::columnCount(Columns::Folder), 3);
  EXPECT_EQ(WindowPrefs::columnCount(Columns::Device), 1);
  EXPECT_EQ(WindowPrefs::columnCount(Columns::Property), 2);
  // A column a list does not have is never stored.
  WindowPrefs::setColumnWidth(Columns::Property, 3, 99);
  // The call above must leave no trace: it addressed column 3 of a list that has two.
  EXPECT_TRUE(RawKeys().isEmpty());
}

// Every group written, then checked under its exact section and entry names
// (what the launcher and older stores rely on) and read back.
TEST_F(SettingsTest, GroupsWriteUnderTheirNamesAndReadBack) {
  // The values written here differ from the defaults, so a setter that stored nothing, or stored
  // under another name, cannot pass because a default was read back.
  DownloadPrefs::setExecGraph(0);
  DownloadPrefs::setNameWay(0);
  DownloadPrefs::setFileNameRule(5);
  // An x of -40 lies left of the desktop. It is stored as given and repaired only on reading.
  WindowPrefs::setFramePosition(QPoint(-40, 700));
  WindowPrefs::setDeviceListHeight(220);
  WindowPrefs::setListViewStyle(3);
  WindowPrefs::setActiveTab(1);
  AppPrefs::setDateForm(6);
  DownloadPrefs::setTermWay(1);
  // Text goes in, but the entry holds the integer 48, as the table below expects.
  DownloadPrefs::setTermHours(QStringLiteral("48"));
  AppPrefs::setWhenConnectAq(1);
  AppPrefs::setShowDataConnecting(1);
  AppPrefs::setShowDataIntvl(120);
  AppPrefs::setWhenConnectExec(0);
  AppPrefs::setAppOndoMode(1);
  AppPrefs::setConfirmRecStart(1);
  WindowPrefs::setColumnWidth(Columns::Folder, 2, 300);
  WindowPrefs::setColumnWidth(Columns::Device, 1, 180);
  WindowPrefs::setColumnWidth(Columns::Property, 2, 95);
  const MonitorPrefs monitor(0x0012ABCD);
  monitor.setInterval(30);
  monitor.setViewDataNum(50);
  monitor.setGraphOn(1);
  monitor.setDataColour(0x0000FF);
  monitor.setBackColour(0x112233);
  monitor.setGraphBackColour(0x445566);
  monitor.setGraphChan1Colour(0x778899);
  monitor.setGraphChan2Colour(0xAABBCC);
  monitor.setGraphChan3Colour(0xFFFFFF);

  // Renaming one of these entries would raise no error in the program: the getter would return its
  // default, and the value in an existing store would go unread.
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
      {"Settings", "ConfirmRecStart", 1},
      {"FolderColumn", "cw02", 300},       {"AqColumn", "cw01", 180},
      {"PropColumn", "cw02", 95},          {"CurrentMonitor0012ABCD", "Intvl", 30},
      {"CurrentMonitor0012ABCD", "viewDataNum", 50}, {"CurrentMonitor0012ABCD", "graphON", 1},
      {"CurrentMonitor0012ABCD", "chDataColor", 0x0000FF}, {"CurrentMonitor0012ABCD", "chBackColor", 0x112233},
      {"CurrentMonitor0012ABCD", "graBackColor", 0x445566}, {"CurrentMonitor0012ABCD", "graChan1Color", 0x778899},
      {"CurrentMonitor0012ABCD", "graChan2Color", 0xAABBCC}, {"CurrentMonitor0012ABCD", "graChan3Color", 0xFFFFFF},
  };
  // The fallback -999 appears nowhere in the table, so a missing entry fails instead of matching
  // by chance.
  for (const auto& s : stored)
    EXPECT_EQ(GetInt(QString::fromLatin1(s.section), QString::fromLatin1(s.entry), -999), s.value)
        << s.section << "/" << s.entry;
  // The table has one row per key, so an entry written under an additional name is caught too.
  EXPECT_EQ(RawKeys().size(), qsizetype(std::size(stored))) << "nothing else is written";
  // Integers are stored as numbers, not as text of some other form.
  EXPECT_EQ(RawValue(QStringLiteral("position/frameX")).toInt(), -40);

  // Read back; the position and the list height inside what they must fit.
  EXPECT_EQ(WindowPrefs::framePosition(QSize(1920, 1080)), QPoint(16, 700));
  // 220 lies between 50 and 350, the limits for a frame of 400, and is returned as stored, whereas
  // the x of -40 above came back as 16.
  EXPECT_EQ(WindowPrefs::deviceListHeight(400), 220);
  EXPECT_EQ((std::vector<qint32>{DownloadPrefs::execGraph(), DownloadPrefs::nameWay(), DownloadPrefs::fileNameRule(),
                                 WindowPrefs::listViewStyle(), WindowPrefs::activeTab(), AppPrefs::dateForm(),
                                 DownloadPrefs::termWay(), AppPrefs::whenConnectAq(), AppPrefs::showDataConnecting(),
                                 AppPrefs::whenConnectExec(), AppPrefs::appOndoMode(), AppPrefs::confirmRecStart()}),
            (std::vector<qint32>{0, 0, 5, 3, 1, 6, 1, 1, 1, 0, 1, 1}));
  EXPECT_EQ(AppPrefs::showDataIntvl(), 120);
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("48"));
  EXPECT_EQ(WindowPrefs::columnWidth(Columns::Folder, 2), 300);
  EXPECT_EQ(WindowPrefs::columnWidth(Columns::Folder, 1), 68) << "the other columns keep their defaults";
  EXPECT_EQ(monitor.interval(), 30);
  EXPECT_EQ(monitor.viewDataNum(), 50);
  EXPECT_EQ(monitor.graphOn(), 1);
  EXPECT_EQ(monitor.backColour(), 0x112233u);
  EXPECT_EQ(monitor.graphChan3Colour(), 0xFFFFFFu);
  // Another logger's monitor section is untouched.
  EXPECT_EQ(MonitorPrefs(0x0012ABCE).interval(), 60);
  // The id is written as eight capital hex digits with leading zeros, so the section name has the
  // same length for each logger.
  EXPECT_EQ(MonitorPrefs::SectionName(0x0012ABCD), QStringLiteral("CurrentMonitor0012ABCD"));
}

// "chBackColor" defaults to the desktop's button face at the time of reading;
// a stored colour wins, and reading stores nothing.
TEST_F(SettingsTest, MonitorBackgroundDefaultsToTheDesktopsButtonFace) {
  // Static, because the lambda below captures nothing and still has to see each change of the
  // colour.
  static MonitorPrefs::Colour face = 0;
  MonitorPrefs::SetButtonFaceSource([] { return face; });
  const MonitorPrefs monitor(0x0012ABCD);
  // monitor was built before this assignment, so the test shows that the colour is asked for at
  // each read and not kept in the object.
  face = 0x302820;  // a dark desktop
  EXPECT_EQ(monitor.backColour(), 0x302820u);
  face = 0xECE9D8;  // the desktop changed its colours since
  EXPECT_EQ(monitor.backColour(), 0xECE9D8u);
  EXPECT_EQ(monitor.backColour(0x101010), 0x101010u) << "a caller's own button face";
  EXPECT_TRUE(RawKeys().isEmpty()) << "reading must not create entries";
  monitor.setBackColour(0x112233);
  EXPECT_EQ(monitor.backColour(), 0x112233u);
  EXPECT_EQ(RawValue(QStringLiteral("CurrentMonitor0012ABCD/chBackColor")).toLongLong(), 0x112233);
  // Without a desktop the usual light grey stands in.
  MonitorPrefs::SetButtonFaceSource(nullptr);
  // Uses a different id because 0012ABCD has a stored colour by now. The reset above also matters
  // to later tests, since the source is set for the class and not for one object.
  EXPECT_EQ(MonitorPrefs(0x0012ABCE).backColour(), MonitorPrefs::kButtonFaceColour);
}

TEST_F(SettingsTest, SixteenBitMembersKeepTheirWidth) {
  // Written from a 16-bit value: sign-extended.
  AppPrefs::setShowDataIntvl(-2);
  EXPECT_EQ(GetInt(kSettings, QStringLiteral("ShowDataIntvl"), 0), -2);
  // A wider value from outside is held in its low 16 bits.
  Plant(QStringLiteral("Settings/ShowDataIntvl"), 70000);      // 0x11170
  Plant(QStringLiteral("CurrentMonitor00000001/Intvl"), 65535);  // 0xFFFF
  // The low 16 bits of 70000 are 0x1170, which is 4464.
  EXPECT_EQ(AppPrefs::showDataIntvl(), 0x1170);
  // 0xFFFF is -1 in a signed 16-bit member, so a large value from outside can come back negative.
  EXPECT_EQ(MonitorPrefs(1).interval(), -1);
}

TEST_F(SettingsTest, IntegerReadsTakeUnsignedWordsAndIgnoreText) {
  // A 32-bit unsigned value (as the registry holds colours) reads as the same bits.
  Plant(QStringLiteral("Settings/Big"), 4294967295LL);
  Plant(QStringLiteral("Settings/Word"), QStringLiteral("hello"));
  Plant(QStringLiteral("Settings/TooBig"), 4294967296LL);
  // 4294967295 fits 32 bits and is taken as the bit pattern of -1; 4294967296 needs a 33rd bit
  // and, like text, gives the caller's default.
  EXPECT_EQ(GetInt(kSettings, QStringLiteral("Big"), 5), -1);
  EXPECT_EQ(GetInt(kSettings, QStringLiteral("Word"), 5), 5);
  EXPECT_EQ(GetInt(kSettings, QStringLiteral("TooBig"), 5), 5);
  Plant(QStringLiteral("CurrentMonitor00000001/chBackColor"), 4294967295LL);
  // A stored colour with all 32 bits set must come out unsigned, with its bits unchanged, and not
  // as -1.
  EXPECT_EQ(MonitorPrefs(1).backColour(), 0xFFFFFFFFu);
  // Comma, semicolon and quotes have a meaning in the INI format: an unquoted comma would split
  // the value into a list. The text must survive the way through the file unchanged.
  WriteString(QStringLiteral("eMail"), QStringLiteral("Subject"), QStringLiteral("CO2, 1000 ppm; \"alarm\""));
  EXPECT_EQ(GetString(QStringLiteral("eMail"), QStringLiteral("Subject"), QString()),
            QStringLiteral("CO2, 1000 ppm; \"alarm\""));
  EXPECT_EQ(MailPrefs::Load().subject, QStringLiteral("CO2, 1000 ppm; \"alarm\""));
}

TEST_F(SettingsTest, SaveFolderDefaultsBesideTheDataFolderAndRefusesOverlongValues) {
  const QString id = QStringLiteral("0012ABCD");
  const QString fallback = kDataFolder + QStringLiteral("/0012ABCD");
  EXPECT_EQ(DownloadPrefs::saveFolder(id, kDataFolder), fallback);

  const QString longest = QStringLiteral("/") + QString(258, QLatin1Char('a'));  // 259 bytes
  DownloadPrefs::setSaveFolder(id, longest);
  EXPECT_EQ(RawValue(QStringLiteral("SaveFolder/0012ABCD")).toString(), longest);
  EXPECT_EQ(DownloadPrefs::saveFolder(id, kDataFolder), longest);

  const struct {
    const char* name;
    QString stored;
  } refused[] = {
      {"260 bytes", longest + QLatin1Char('a')},
      // Bytes count, not characters: 130 kanji are 390 bytes in UTF-8.
      {"130 kanji", QString(130, QChar(0x6A5F))},
      {"a NUL inside", QStringLiteral("/tmp/a") + QChar(u'\0') + QStringLiteral("b")},
  };
  for (const auto& c : refused) {
    Plant(QStringLiteral("SaveFolder/0012ABCD"), c.stored);
    EXPECT_EQ(DownloadPrefs::saveFolder(id, kDataFolder), fallback) << c.name;
    EXPECT_FALSE(DownloadPrefs::SaveFolderFits(c.stored)) << c.name;
  }
  // A relative folder (an outside edit) lies inside the data folder, not in
  // the folder the program was started from; an empty one is no folder.
  const struct {
    const char* stored;
    QString want;
  } relative[] = {
      {"Lab", kDataFolder + QStringLiteral("/Lab")},
      {"./a/../b", kDataFolder + QStringLiteral("/b")},
      {"", fallback},
  };
  for (const auto& c : relative) {
    Plant(QStringLiteral("SaveFolder/0012ABCD"), QString::fromLatin1(c.stored));
    EXPECT_EQ(DownloadPrefs::saveFolder(id, kDataFolder), c.want) << c.stored;
  }
  // 86 kanji and one letter are 259 bytes: the most a folder may hold.
  EXPECT_TRUE(DownloadPrefs::SaveFolderFits(QString(86, QChar(u'表')) + QLatin1Char('a')));
  EXPECT_FALSE(DownloadPrefs::SaveFolderFits(QString(86, QChar(u'表')) + QStringLiteral("ab")));
}

TEST_F(SettingsTest, HourTextStoresItsLeadingNumber) {
  // Blanks and a sign may lead, digits count up to the first other character, and no digits give
  // 0: "1.5" is 1 and "abc" is 0. A number too large for 32 bits is held at 2147483647.
  const struct {
    const char* text;
    qint32 stored;
  } cases[] = {
      {"24", 24}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"  7", 7}, {"-3", -3}, {"+5", 5},
      {"99999", 99999}, {"1.5", 1}, {"99999999999", 2147483647},
  };
  for (const auto& c : cases) {
    DownloadPrefs::setTermHours(QString::fromLatin1(c.text));
    EXPECT_EQ(GetInt(kSettings, QStringLiteral("DownloadTermHour"), -1), c.stored) << c.text;
    // What comes back is the number written out again, not the typed text: "12abc" returns "12"
    // and an empty field returns "0".
    EXPECT_EQ(DownloadPrefs::termHours(), QString::number(c.stored)) << c.text;
    EXPECT_EQ(settings::LeadingInteger(QString::fromLatin1(c.text)), c.stored) << c.text;
  }
}

TEST_F(SettingsTest, MailAddressesAreActiveOnlyWhenChecked) {
  Plant(QStringLiteral("eMail/UseEmail"), 1);
  Plant(QStringLiteral("eMail/SmtpName"), QStringLiteral("smtp.example.org"));
  // The count decides how many addresses are read, so the third one is ignored although both of
  // its entries are present.
  Plant(QStringLiteral("eMailTo/AddrNum"), 2);
  Plant(QStringLiteral("eMailTo/addr001"), QStringLiteral("first@example.org"));
  Plant(QStringLiteral("eMailTo/addr002"), QStringLiteral("second@example.org"));
  Plant(QStringLiteral("eMailTo/addr002chk"), 1);
  Plant(QStringLiteral("eMailTo/addr003"), QStringLiteral("beyond the count"));
  Plant(QStringLiteral("eMailTo/addr003chk"), 1);
  MailPrefs mail = MailPrefs::Load();
  EXPECT_EQ(mail.useEmail, 1);
  EXPECT_EQ(mail.smtpName, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(mail.addresses, (QStringList{QStringLiteral("first@example.org"), QStringLiteral("second@example.org")}));
  // addr001 has no chk entry and counts as unchecked. addresses and checks run in parallel, and
  // activeAddresses holds the addresses whose check is 1.
  EXPECT_EQ(mail.checks, (QList<qint16>{0, 1}));
  EXPECT_EQ(mail.activeAddresses, QStringList{QStringLiteral("second@example.org")});

  // Only the low 16 bits of the count matter: 0x10001 is one address, 0xFFFF none.
  Plant(QStringLiteral("eMailTo/AddrNum"), 0x10001);
  EXPECT_EQ(MailPrefs::Load().addresses.size(), 1);
  Plant(QStringLiteral("eMailTo/AddrNum"), 0xFFFF);
  // 0xFFFF is -1 in 16 bits, and a negative count reads no address.
  EXPECT_TRUE(MailPrefs::Load().addresses.isEmpty());
}

// The resident launcher is another process: it must see each write of the
// program at once, and the program each of its writes, with no restart.
TEST_F(SettingsTest, AnotherProcessSeesEachWriteAtOnce) {
  // Waits for the peer to end, so its write is finished when the next line runs, and returns its
  // output without the line break. The folder goes first in the arguments because the peer has to
  // point itself at the same store. EXPECT is used because ASSERT cannot stand in a lambda that
  // returns a value.
  auto peer = [this](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(AQ50_SETTINGS_PEER), QStringList{Folder()} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
  };
  const QString exec = QString::fromLatin1(AppPrefs::kWhenConnectExec.entry);
  // The program reads first, so a cached store would show up below.
  EXPECT_EQ(AppPrefs::whenConnectExec(), 1);
  // 0 is not the default, so the next read can succeed only by looking at the store again; the
  // write of 1 after it checks that a second change is seen too.
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("0")});
  EXPECT_EQ(AppPrefs::whenConnectExec(), 0);
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("1")});
  EXPECT_EQ(AppPrefs::whenConnectExec(), 1);

  AppPrefs::setShowDataIntvl(60);
  AppPrefs::setWhenConnectExec(0);
  // For a missing entry the peer prints -12345, which cannot be mistaken for the expected 0.
  EXPECT_EQ(peer({QStringLiteral("read"), kSettings, exec}), QStringLiteral("0"));
  // Writes of both sides merge: the program's other entries survive the peer's write.
  peer({QStringLiteral("write"), kSettings, exec, QStringLiteral("1")});
  EXPECT_EQ(GetInt(kSettings, QStringLiteral("ShowDataIntvl"), -1), 60);
  EXPECT_EQ(AppPrefs::whenConnectExec(), 1);
}

// The repairs of the groups' getters, applied to what an older program, a
// minimised window or a hand edit left in the store.
// A store file that is no regular file would hold up the first read (a pipe
// blocks its reader) or be replaced by the first write: it is refused, reads
// give the defaults and writes leave it as it is.
TEST_F(SettingsTest, AStoreThatIsNoRegularFileIsRefused) {
  const QString company = Folder() + QLatin1Char('/') + QLatin1String(settings::kCompany);
  const struct {
    const char* name;
    QString path;
    bool fifo;
  } cases[] = {
      {"a pipe as the store", StoreFile(), true},
      {"a pipe as the company's file", company + QStringLiteral(".conf"), true},
      {"a folder as the store", StoreFile(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(company));
    const QByteArray path = QFile::encodeName(c.path);
    ASSERT_EQ(c.fifo ? ::mkfifo(path.constData(), 0600) : ::mkdir(path.constData(), 0700), 0);
    auto read = std::async(std::launch::async, [] {
      WriteInt(kSettings, QStringLiteral("DateForm"), 2);
      return AppPrefs::dateForm();
    });
    const bool ended = read.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!ended) {
      // A writer that comes and goes lets the stuck reader end.
      const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(ended) << "the read is held up";
    EXPECT_EQ(read.get(), AppPrefs::kDateForm.fallback);
    EXPECT_EQ(settings::RefusedStoreFile(), c.path);
    const QFileInfo after(c.path);
    EXPECT_TRUE(c.fifo ? !after.isFile() && after.exists() : after.isDir()) << "the write left it as it was";
    QDir(company).removeRecursively();
    QFile::remove(c.path);
  }
  EXPECT_EQ(settings::RefusedStoreFile(), QString());
  WriteInt(kSettings, QStringLiteral("DateForm"), 2);
  EXPECT_EQ(AppPrefs::dateForm(), 2) << "a regular store is used again";
}

TEST_F(SettingsTest, OutOfRangeStoredValuesAreRepairedOnRead) {
  const struct {
    const char* name;
    const char* key;
    qint32 stored;
    qint32 (*read)();
    qint32 want;
  } cases[] = {
      {"style 0 stays", "Settings/AQListViewStyle", 0, WindowPrefs::listViewStyle, 0},
      {"style 3 stays", "Settings/AQListViewStyle", 3, WindowPrefs::listViewStyle, 3},
      {"style 1 is large icons", "Settings/AQListViewStyle", 1, WindowPrefs::listViewStyle, 0},
      {"style 2 is large icons", "Settings/AQListViewStyle", 2, WindowPrefs::listViewStyle, 0},
      {"tab 1 stays", "Settings/ActiveTab", 1, WindowPrefs::activeTab, 1},
      {"tab 5 is the download tab", "Settings/ActiveTab", 5, WindowPrefs::activeTab, 0},
      {"tab -1 is the download tab", "Settings/ActiveTab", -1, WindowPrefs::activeTab, 0},
      {"date form 6 stays", "Settings/DateForm", 6, AppPrefs::dateForm, 6},
      {"date form 0 stays", "Settings/DateForm", 0, AppPrefs::dateForm, 0},
      {"date form 9 is 0", "Settings/DateForm", 9, AppPrefs::dateForm, 0},
      {"date form -1 is 0", "Settings/DateForm", -1, AppPrefs::dateForm, 0},
      {"name rule 5 stays", "Settings/FilenameRule", 5, DownloadPrefs::fileNameRule, 5},
      {"name rule 6 is the default", "Settings/FilenameRule", 6, DownloadPrefs::fileNameRule, 1},
      {"name rule -1 is the default", "Settings/FilenameRule", -1, DownloadPrefs::fileNameRule, 1},
  };
  for (const auto& c : cases) {
    Plant(QString::fromLatin1(c.key), c.stored);
    EXPECT_EQ(c.read(), c.want) << c.name;
    EXPECT_EQ(RawValue(QString::fromLatin1(c.key)).toInt(), c.stored)
        << c.name << ": reading repairs nothing in the store";
  }

  const struct {
    const char* name;
    qint32 stored;
    int extent;
    qint32 want;
  } frames[] = {
      {"minimised window's -32000 is 16", -32000, 1920, 16},
      {"x at the extent - 30 stays", 1890, 1920, 1890},
      {"x beyond the extent - 30 is 16", 1891, 1920, 16},
  };
  for (const auto& c : frames) {
    Plant(QStringLiteral("position/frameX"), c.stored);
    EXPECT_EQ(WindowPrefs::framePosition(QSize(c.extent, 1080)).x(), c.want) << c.name;
  }

  const struct {
    const char* name;
    qint32 stored;
    int tabFrame;
    qint32 want;
  } heights[] = {
      {"list height below 50", 10, 400, 50},
      {"list height above frame - 50", 390, 400, 350},
      {"list height inside", 165, 400, 165},
      {"the upper limit wins when the two cross", 10, 80, 30},
  };
  for (const auto& c : heights) {
    Plant(QStringLiteral("position/KokiListHeight"), c.stored);
    EXPECT_EQ(WindowPrefs::deviceListHeight(c.tabFrame), c.want) << c.name;
  }
}

// A store written by the program before its settings had types: every entry
// it keeps, each with a value other than its default, must read back intact.
TEST_F(SettingsTest, StoreOfEarlierVersionsReadsIntact) {
  // QFile::copy creates no folders and does not overwrite, so the path is made first, and nothing
  // may have written to the store before the copy.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(StoreFile()).path()));
  ASSERT_TRUE(QFile::copy(QStringLiteral(AQ50_SETTINGS_FIXTURE), StoreFile()));
  // The copy takes over the permissions of the fixture; from a read-only source tree the store
  // would otherwise be read-only too.
  QFile::setPermissions(StoreFile(), QFile::ReadOwner | QFile::WriteOwner);

  EXPECT_EQ(DownloadPrefs::execGraph(), 0);
  EXPECT_EQ(DownloadPrefs::nameWay(), 0);
  EXPECT_EQ(DownloadPrefs::fileNameRule(), 5);
  EXPECT_EQ(DownloadPrefs::termWay(), 1);
  EXPECT_EQ(DownloadPrefs::termHours(), QStringLiteral("36"));
  EXPECT_EQ(WindowPrefs::listViewStyle(), 3);
  EXPECT_EQ(WindowPrefs::activeTab(), 1);
  EXPECT_EQ(AppPrefs::whenConnectAq(), 1);
  EXPECT_EQ(AppPrefs::showDataConnecting(), 1);
  EXPECT_EQ(AppPrefs::showDataIntvl(), 300);
  EXPECT_EQ(AppPrefs::whenConnectExec(), 0);
  EXPECT_EQ(AppPrefs::appOndoMode(), 1);
  EXPECT_EQ(AppPrefs::dateForm(), 2);
  EXPECT_EQ(AppPrefs::confirmRecStart(), 1);

  // Position and height lie inside their limits (212 is below 430 - 50 = 380), so a difference
  // here comes from reading the store and not from a repair.
  EXPECT_EQ(WindowPrefs::framePosition(QSize(1920, 1080)), QPoint(240, 118));
  EXPECT_EQ(WindowPrefs::deviceListHeight(430), 212);
  const struct {
    Columns columns;
    int column;
    qint32 width;
  } widths[] = {
      {Columns::Folder, 1, 90}, {Columns::Folder, 2, 250},   {Columns::Folder, 3, 72},
      {Columns::Device, 1, 230}, {Columns::Property, 1, 120}, {Columns::Property, 2, 160},
  };
  for (const auto& c : widths)
    EXPECT_EQ(WindowPrefs::columnWidth(c.columns, c.column), c.width) << int(c.columns) << "/" << c.column;

  const MonitorPrefs monitor(0x0012ABCD);
  EXPECT_EQ(monitor.interval(), 30);
  EXPECT_EQ(monitor.viewDataNum(), 50);
  EXPECT_EQ(monitor.graphOn(), 1);
  EXPECT_EQ(monitor.dataColour(), 0x0000FFu);
  EXPECT_EQ(monitor.backColour(), 0xE0E0E0u);
  EXPECT_EQ(monitor.graphBackColour(), 0x303030u);
  EXPECT_EQ(monitor.graphChan1Colour(), 0x0080FFu);
  EXPECT_EQ(monitor.graphChan2Colour(), 0xFF8000u);
  EXPECT_EQ(monitor.graphChan3Colour(), 0x40C040u);

  // The first path has Japanese text and a space, the second a comma that must not split it into a
  // list. 00A50002 has no entry in the fixture and shows the default.
  EXPECT_EQ(DownloadPrefs::saveFolder(QStringLiteral("00A50001"), kDataFolder),
            QStringLiteral("/home/lab/データ/CO2ロガー 一号機"));
  EXPECT_EQ(DownloadPrefs::saveFolder(QStringLiteral("0012ABCD"), kDataFolder),
            QStringLiteral("/srv/aq50/room 2, north"));
  EXPECT_EQ(DownloadPrefs::saveFolder(QStringLiteral("00A50002"), kDataFolder),
            kDataFolder + QStringLiteral("/00A50002"));

  const MailPrefs mail = MailPrefs::Load();
  EXPECT_EQ(mail.useEmail, 1);
  EXPECT_EQ(mail.subject, QStringLiteral("CO2警報, 1000 ppm"));
  EXPECT_EQ(mail.addrFrom, QStringLiteral("logger@example.org"));
  EXPECT_EQ(mail.nameFrom, QStringLiteral("計測室"));
  EXPECT_EQ(mail.smtpName, QStringLiteral("smtp.example.org"));
  EXPECT_EQ(mail.intervalMinutes, 120);
  EXPECT_EQ(mail.sendWay, 1);
  EXPECT_EQ(mail.addressCount, 3);
  EXPECT_EQ(mail.addresses, (QStringList{QStringLiteral("first@example.org"), QStringLiteral("second@example.org"),
                                         QStringLiteral("三番 <third@example.org>")}));
  EXPECT_EQ(mail.checks, (QList<qint16>{1, 0, 1}));
  // The second address is unchecked in the fixture, so the first and the third remain, in the
  // order they are stored.
  EXPECT_EQ(mail.activeAddresses,
            (QStringList{QStringLiteral("first@example.org"), QStringLiteral("三番 <third@example.org>")}));
}

// The same values written through the groups give the same file, byte for
// byte: no section, entry or value form has moved.
TEST_F(SettingsTest, WritingTheSameValuesGivesTheSameFile) {
  // These calls repeat the values that StoreOfEarlierVersionsReadsIntact expects. The fixture,
  // that test and this list belong together: a value changed in one has to be changed in all
  // three.
  DownloadPrefs::setExecGraph(0);
  DownloadPrefs::setNameWay(0);
  DownloadPrefs::setFileNameRule(5);
  WindowPrefs::setFramePosition(QPoint(240, 118));
  WindowPrefs::setDeviceListHeight(212);
  WindowPrefs::setListViewStyle(3);
  AppPrefs::setWhenConnectAq(1);
  AppPrefs::setShowDataConnecting(1);
  AppPrefs::setShowDataIntvl(300);
  AppPrefs::setWhenConnectExec(0);
  AppPrefs::setAppOndoMode(1);
  WindowPrefs::setActiveTab(1);
  AppPrefs::setDateForm(2);
  DownloadPrefs::setTermWay(1);
  DownloadPrefs::setTermHours(QStringLiteral("36"));
  AppPrefs::setConfirmRecStart(1);
  // Column numbers start at 1 and these arrays at 0, hence the c - 1 below.
  const qint32 folder[] = {90, 250, 72}, property[] = {120, 160};
  for (int c = 1; c <= 3; ++c) WindowPrefs::setColumnWidth(Columns::Folder, c, folder[c - 1]);
  WindowPrefs::setColumnWidth(Columns::Device, 1, 230);
  for (int c = 1; c <= 2; ++c) WindowPrefs::setColumnWidth(Columns::Property, c, property[c - 1]);
  const MonitorPrefs monitor(0x0012ABCD);
  monitor.setInterval(30);
  monitor.setViewDataNum(50);
  monitor.setGraphOn(1);
  monitor.setDataColour(0x0000FF);
  monitor.setBackColour(0xE0E0E0);
  monitor.setGraphBackColour(0x303030);
  monitor.setGraphChan1Colour(0x0080FF);
  monitor.setGraphChan2Colour(0xFF8000);
  monitor.setGraphChan3Colour(0x40C040);
  DownloadPrefs::setSaveFolder(QStringLiteral("00A50001"),
                               QStringLiteral("/home/lab/データ/CO2ロガー 一号機"));
  DownloadPrefs::setSaveFolder(QStringLiteral("0012ABCD"), QStringLiteral("/srv/aq50/room 2, north"));
  // Nothing in the program writes the mail block; it is planted as it was.
  const QString mail = QStringLiteral("eMail"), to = QStringLiteral("eMailTo");
  WriteInt(mail, QStringLiteral("UseEmail"), 1);
  WriteString(mail, QStringLiteral("Subject"), QStringLiteral("CO2警報, 1000 ppm"));
  WriteString(mail, QStringLiteral("addrFrom"), QStringLiteral("logger@example.org"));
  WriteString(mail, QStringLiteral("nameFrom"), QStringLiteral("計測室"));
  WriteString(mail, QStringLiteral("SmtpName"), QStringLiteral("smtp.example.org"));
  // The entry name is spelled this way in the stored file; with other letters, the interval in
  // existing stores would no longer be found.
  WriteInt(mail, QStringLiteral("IntvlMunite"), 120);
  WriteInt(mail, QStringLiteral("SendWay"), 1);
  WriteInt(to, QStringLiteral("AddrNum"), 3);
  WriteString(to, QStringLiteral("addr001"), QStringLiteral("first@example.org"));
  WriteInt(to, QStringLiteral("addr001chk"), 1);
  WriteString(to, QStringLiteral("addr002"), QStringLiteral("second@example.org"));
  // Written although a missing check also reads as 0, because the fixture holds this line and the
  // comparison covers the whole file.
  WriteInt(to, QStringLiteral("addr002chk"), 0);
  WriteString(to, QStringLiteral("addr003"), QStringLiteral("三番 <third@example.org>"));
  WriteInt(to, QStringLiteral("addr003chk"), 1);

  // Reads the file itself and not through the store, so the writes above must have reached the
  // disk and not just a cache in this process. Comparing as text lets a failure print readable
  // lines.
  QFile written(StoreFile());
  QFile fixture(QStringLiteral(AQ50_SETTINGS_FIXTURE));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(fixture.readAll()));
}

}  // namespace
}  // namespace aq50
