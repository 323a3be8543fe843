// File names and save folders: the six name rules, names from the logger that
// try to leave their folder or break the file system, the path decision in
// both name ways, and the rule for folders chosen for the save folder list.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <string>

#include "download_prefs.h"
#include "settings_store.h"
#include "file_naming.h"
#include "sim_logger.h"
#include "string_table.h"
#include "folders.h"

namespace aq50::downloadtest {
namespace {

// Date and time are read in the machine's own zone, so the seconds differ between machines while a
// name showing local time reads 20240506_070809 on each.
qint64 LocalSeconds(int y, int mo, int d, int h, int mi, int s) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// Each part of the date and time below the year is a single digit and differs from the others, so
// lost zero padding or swapped parts change the expected name.
const qint64 kMay6 = LocalSeconds(2024, 5, 6, 7, 8, 9);

// An empty expected text stands for a rule that gives no name; the rows for -1 and 6 sit just
// outside the valid rules 0 to 5.
struct RuleRow {
  int rule;
  const char* expected;
};

TEST(MakeFileName, EachRulePutsItsPartsInItsOrder) {
  const RuleRow rows[] = {
      {0, "LAB_20240506_070809.thc"},          {1, "0001A2B3_20240506_070809.thc"},
      {2, "LAB_0001A2B3_20240506_070809.thc"}, {3, "20240506_070809_LAB.thc"},
      {4, "20240506_070809_0001A2B3.thc"},     {5, "20240506_070809_LAB_0001A2B3.thc"},
      {-1, ""},                                {6, ""},
  };
  for (const RuleRow& row : rows) {
    EXPECT_EQ(MakeFileName(row.rule, "LAB", QStringLiteral("0001A2B3"), kMay6), QString::fromUtf8(row.expected))
        << "rule " << row.rule;
  }
  // Qt treats a null and an empty QString as equal, so either passes here. Rule 1 and the ID are
  // valid, which leaves the time as the only reason for the refusal.
  EXPECT_EQ(MakeFileName(1, "LAB", QStringLiteral("0001A2B3"), -1), QString()) << "a time before 1970";
  // The length 5 is passed explicitly because a QByteArray built from the bare literal would
  // itself stop at the NUL, and MakeFileName would never see the bytes after it.
  EXPECT_EQ(MakeFileName(0, QByteArray("AB\0CD", 5), QStringLiteral("1"), kMay6), QStringLiteral("AB_20240506_070809.thc"))
      << "the name ends at its first NUL";
}

// The name holds the logger's raw Shift_JIS bytes, while the part is the decoded and cleaned text
// expected in the file name.
struct HostileRow {
  const char* what;
  QByteArray name;
  QString part;  // expected name part; empty: only the general checks
};

// Shared by the test of bare names and the test that writes real files. In "../../etc/x" the two
// leading dots and each slash become "_", which gives "___.._etc_x"; the later dots may stay,
// since without separators they no longer climb. The last two rows leave the part empty because
// how much of the name survives depends on the length of the rest.
std::vector<HostileRow> HostileNames() {
  return {
      {"climbs out of the folder", "../../etc/x", QStringLiteral("___.._etc_x")},
      {"holds a separator", "a/b", QStringLiteral("a_b")},
      {"control bytes", "\x01\x7f", QStringLiteral("__")},
      {"parent folder", "..", QStringLiteral("__")},
      {"current folder", ".", QStringLiteral("_")},
      {"hidden file", ".hidden", QStringLiteral("_hidden")},
      {"Windows reserved characters", "a\\b:c*d?e\"f<g>h|i", QStringLiteral("a_b_c_d_e_f_g_h_i")},
      {"kanji", "\x91\x71\x8c\xc9", QStringLiteral("倉庫")},
      {"trail byte 0x5C is no backslash", "\x83\x5c", QStringLiteral("ソ")},
      {"lead byte cut off", "A\x81", QStringLiteral("A_")},
      {"line end and tab", "a\r\nb\tc", QStringLiteral("a__b_c")},
      {"300 single bytes", QByteArray(300, 'a'), {}},
      {"300 bytes of kanji", QByteArray("\x95\x5c").repeated(150), {}},
  };
}

// The name stays one plain, usable file name whatever the logger calls itself.
void ExpectSaneFileName(const QString& fileName, const char* what) {
  // The helper runs inside loops over the rows, so without the trace a failure in here would not
  // tell which name caused it.
  SCOPED_TRACE(what);
  EXPECT_FALSE(fileName.isEmpty());
  // The limit counts UTF-8 bytes, not characters: 150 kanji of two bytes each in Shift_JIS take
  // 450 bytes in UTF-8.
  EXPECT_LE(fileName.toUtf8().size(), kMaxFileNameBytes);
  EXPECT_FALSE(fileName.startsWith(QLatin1Char('.')));
  EXPECT_TRUE(fileName.endsWith(QStringLiteral(".thc")));
  for (const QChar c : QStringLiteral("/\\:*?\"<>|")) EXPECT_FALSE(fileName.contains(c)) << QString(c).toStdString();
  // Whole code points are checked rather than UTF-16 units. U+FFFD is what a decoder puts in place
  // of bytes it cannot read, so finding it means a broken byte got through instead of becoming
  // "_".
  for (const char32_t c : fileName.toUcs4()) {
    EXPECT_FALSE(c < 0x20 || c == 0x7F || c == 0xFFFD) << "character " << static_cast<uint32_t>(c);
  }
  // Half of a surrogate pair has no UTF-8 form, so a name cut inside such a pair would not come
  // back the same from the round trip.
  EXPECT_EQ(QString::fromUtf8(fileName.toUtf8()), fileName) << "no character cut in half";
}

TEST(MakeFileName, HostileLoggerNamesGiveOnePlainFileName) {
  for (const HostileRow& row : HostileNames()) {
    // These are the rules that put the logger's name into the file name; rules 1 and 4 use only
    // the ID and the date.
    for (int rule : {0, 2, 3, 5}) {
      const QString name = MakeFileName(rule, row.name, QStringLiteral("00A50001"), kMay6);
      ExpectSaneFileName(name, row.what);
      // The name part stands at a different place under each rule, so this loop only looks for it
      // somewhere in the result. The exact text is compared below for rule 2.
      if (!row.part.isEmpty()) {
        EXPECT_TRUE(name.contains(row.part)) << row.what << ": " << name.toStdString();
      }
    }
    // Under rule 2 the ID, date and suffix take 29 bytes, so with a limit of 255 at most 226
    // remain for the name, which is 75 whole characters of three bytes each.
    const QString name = MakeFileName(2, row.name, QStringLiteral("00A50001"), kMay6);
    if (!row.part.isEmpty()) {
      EXPECT_EQ(name, row.part + QStringLiteral("_00A50001_20240506_070809.thc")) << row.what;
    } else {
      EXPECT_TRUE(name.endsWith(QStringLiteral("_00A50001_20240506_070809.thc")))
          << row.what << ": the name part is shortened, not the ID or the date";
    }
  }
}

TEST(MakeFileName, ALongNameIsShortenedToTheLimitAndNoFurther) {
  const QString name = MakeFileName(0, QByteArray(300, 'a'), QStringLiteral("ID"), kMay6);
  EXPECT_EQ(name.toUtf8().size(), kMaxFileNameBytes);
  // "_20240506_070809.thc" is 20 bytes long, which leaves 235 of the 300 letters. A result shorter
  // than that would mean the name was cut more than needed.
  EXPECT_EQ(name, QString(255 - 20, QLatin1Char('a')) + QStringLiteral("_20240506_070809.thc"));
}

// ---- Save folders and the path decision ----

class PathDecision : public ::testing::Test {
 protected:
  // The rule is set again before each test because one of them stores the invalid rule 9. With
  // rule 2 the expected names start with LAB_00A50001.
  void SetUp() override {
    entry_.serial = 0x00A50001;
    entry_.SetDeviceName("LAB");
    DownloadPrefs::setFileNameRule(2);
  }
  // The folder is stored under the ID text of the serial given in SetUp. A test that changes
  // entry_.serial therefore no longer finds this folder and gets the default one.
  static void StoreFolder(const QString& folder) {
    DownloadPrefs::setSaveFolder(QStringLiteral("00A50001"), folder);
  }
  static QString Clean(const QString& path) { return QDir::cleanPath(path); }

  // Must stay declared above tempPath_, whose initialiser reads it: members are initialised in the
  // order of their declaration.
  test::TempDir temp_;
  QString tempPath_ = QString::fromStdString(temp_.path());
  // Hands out the queued answers in order and records the dialogs and messages it was asked to
  // show. A dialog with no answer queued counts as cancelled.
  ScriptedUserInterface ui_;
  DeviceEntry entry_ = DeviceEntry::Initial();
};

TEST_F(PathDecision, SaveFolderIsTheStoredOneOrTheDefault) {
  // Nothing is stored for this ID, so the folder is the data folder plus the ID itself.
  EXPECT_EQ(SaveFolderFor(QStringLiteral("00A5FFFF")), DefaultDataFolder() + QStringLiteral("/00A5FFFF"));
  StoreFolder(tempPath_ + QStringLiteral("/Grüße"));
  EXPECT_EQ(SaveFolderFor(QStringLiteral("00A50001")), tempPath_ + QStringLiteral("/Grüße"));
  // Fits the store's Shift_JIS measure, but not a device entry's UTF-8 one.
  StoreFolder(QStringLiteral("/srv/") + QString(100, QChar(u'表')));
  // The stored path has 5 single-byte characters and 100 kanji: 205 bytes in Shift_JIS but 305 in
  // UTF-8. It is passed over in favour of the default folder, not cut short.
  EXPECT_EQ(SaveFolderFor(QStringLiteral("00A50001")), DefaultDataFolder() + QStringLiteral("/00A50001"));
}

TEST_F(PathDecision, DefaultNameGoesIntoTheSaveFolderWhichIsCreated) {
  const QString folder = tempPath_ + QStringLiteral("/lab");
  StoreFolder(folder);
  const std::optional<QString> path = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, folder + QStringLiteral("/LAB_00A50001_20240506_070809.thc"));
  // Deciding the path has already created the folder, though no file has been written yet.
  EXPECT_TRUE(QFileInfo(folder).isDir());

  // A logger without a stored folder gets its own below the data folder.
  entry_.serial = 0x00A5BEEF;
  const std::optional<QString> inDefault = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault);
  ASSERT_TRUE(inDefault.has_value());
  // The new serial shows twice, in the folder and in the file name, while the device name is still
  // LAB.
  EXPECT_EQ(*inDefault, DefaultDataFolder() + QStringLiteral("/00A5BEEF/LAB_00A5BEEF_20240506_070809.thc"));
  EXPECT_TRUE(QFileInfo(DefaultDataFolder() + QStringLiteral("/00A5BEEF")).isDir());
  EXPECT_TRUE(ui_.dialogs.empty());
}

// Stored by an outside edit: a name rule outside 0-5 names the file by the
// default rule, and a relative folder lies below the data folder, never
// below the folder the program was started in.
TEST_F(PathDecision, AnUnknownRuleOrARelativeFolderStillGivesAFileInTheDataFolder) {
  settings::WriteInt(QStringLiteral("Settings"), QStringLiteral("FilenameRule"), 9);
  StoreFolder(QStringLiteral("lab"));
  const std::optional<QString> path = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault);
  ASSERT_TRUE(path.has_value());
  // The name has the form of rule 1, ID and date without LAB, so that is the default rule which
  // replaces the stored 9.
  EXPECT_EQ(*path, DefaultDataFolder() + QStringLiteral("/lab/00A50001_20240506_070809.thc"));
}

TEST_F(PathDecision, FolderThatCannotBeCreatedFallsBackToTheDataFolder) {
  // Two levels are missing here. Only the last level of a save folder is created, so a path whose
  // parent does not exist counts as one that cannot be made.
  StoreFolder(tempPath_ + QStringLiteral("/missing/two-levels"));
  const std::optional<QString> path = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault);
  ASSERT_TRUE(path.has_value());
  // The fallback is the data folder itself, without the subfolder named after the ID that a logger
  // with no stored folder gets.
  EXPECT_EQ(*path, DefaultDataFolder() + QStringLiteral("/LAB_00A50001_20240506_070809.thc"));
  EXPECT_FALSE(QFileInfo::exists(tempPath_ + QStringLiteral("/missing")));
}

TEST_F(PathDecision, FolderOverrideReplacesTheLoggersFolder) {
  StoreFolder(tempPath_ + QStringLiteral("/own"));
  const QString out = tempPath_ + QStringLiteral("/out");
  const std::optional<QString> path = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault, out);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, out + QStringLiteral("/LAB_00A50001_20240506_070809.thc"));
  // With an override given, the logger's own folder is not even created.
  EXPECT_FALSE(QFileInfo::exists(tempPath_ + QStringLiteral("/own")));
}

TEST_F(PathDecision, HostileNamesLandInTheFolderAsFilesThatCanBeWritten) {
  const QString folder = tempPath_ + QStringLiteral("/in");
  StoreFolder(folder);
  for (const HostileRow& row : HostileNames()) {
    SCOPED_TRACE(row.what);
    entry_.SetDeviceName(row.name);
    const std::optional<QString> path = DecideDownloadPath(entry_, kMay6, ui_, kNameWayDefault);
    ASSERT_TRUE(path.has_value());
    const QFileInfo info(*path);
    // A separator or a parent step left in the name would move the file's parent away from the
    // folder. Both sides are cleaned so that only a real difference in the path counts.
    EXPECT_EQ(Clean(info.absolutePath()), Clean(folder)) << path->toStdString();
    ExpectSaneFileName(info.fileName(), row.what);
    QFile file(*path);
    // Opening for writing lets the file system itself judge the name, beyond the checks on its
    // text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path->toStdString();
    file.close();
    // Some rows share a name: the control bytes and ".." both become "__". Removing each file
    // gives the next row a fresh start and lets the folder be checked as empty at the end.
    EXPECT_TRUE(QFile::remove(*path));
  }
  // Hidden entries are listed too, since a file starting with a dot would otherwise go unnoticed.
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PathDecision, AskingShowsTheSaveDialogAndTakesItsAnswer) {
  const QString folder = tempPath_ + QStringLiteral("/asked");
  StoreFolder(folder);
  ui_.saveAnswers.push_back(tempPath_ + QStringLiteral("/mine"));
  ui_.saveAnswers.push_back(tempPath_ + QStringLiteral("/mine.dat"));
  // An empty answer stands for a cancelled dialog; each of the three decisions below uses up one
  // answer.
  ui_.saveAnswers.push_back(std::nullopt);

  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), tempPath_ + QStringLiteral("/mine.thc"))
      << "the data file suffix is added when none was typed";
  ASSERT_EQ(ui_.dialogs.size(), 1u);
  EXPECT_EQ(ui_.dialogs[0].initialPath, folder + QStringLiteral("/LAB_00A50001_20240506_070809.thc"));
  EXPECT_EQ(ui_.dialogs[0].filter, res::Text(kTextSaveFilter));
  EXPECT_TRUE(QFileInfo(folder).isDir()) << "the save folder is created when missing";

  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), tempPath_ + QStringLiteral("/mine.dat"));
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), std::nullopt) << "cancelled";
  // None of the chosen files exists, so the question about replacing a file never comes up.
  EXPECT_TRUE(ui_.messages.empty());
}

// The question about replacing a file is about the name that will be written:
// "lab" typed while lab.thc exists asks about lab.thc, and only Yes takes it.
TEST_F(PathDecision, TypedNameWithoutSuffixIsAskedAboutAsTheDataFileItBecomes) {
  const QString folder = tempPath_ + QStringLiteral("/asked");
  StoreFolder(folder);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString existing = folder + QStringLiteral("/lab.thc");
  {
    // The inner block closes the file at its end, so the content is on disk before the first
    // decision looks for it.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier download");
  }
  const QString question = res::Format(kTextReplaceFile, QStringLiteral("lab.thc"));

  // No: back to the dialog, which starts at the full name; a new name is taken.
  ui_.saveAnswers = {folder + QStringLiteral("/lab"), folder + QStringLiteral("/lab2")};
  ui_.answers = {MessageAnswer::No};
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), folder + QStringLiteral("/lab2.thc"));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, question);
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(ui_.messages[0].buttons, MessageButtons::YesNo);
  ASSERT_EQ(ui_.dialogs.size(), 2u);
  EXPECT_EQ(ui_.dialogs[0].defaultSuffix, QStringLiteral("thc"));
  EXPECT_EQ(ui_.dialogs[1].initialPath, existing) << "the dialog comes back with the name asked about";

  // No and then cancel: nothing is chosen.
  ui_.messages.clear();
  // Only the messages are cleared between the steps; the recorded dialogs pile up, so from here on
  // the questions are what is counted.
  ui_.saveAnswers = {existing, std::nullopt};
  ui_.answers = {MessageAnswer::No};
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), std::nullopt);
  EXPECT_EQ(ui_.messages.size(), 1u);

  // Yes: the existing file is the answer.
  ui_.messages.clear();
  ui_.saveAnswers = {folder + QStringLiteral("/lab")};
  ui_.answers = {MessageAnswer::Yes};
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), existing);
  EXPECT_EQ(ui_.messages.size(), 1u);

  // A name with a suffix of its own is asked about as typed; "lab" is free.
  ui_.messages.clear();
  ui_.saveAnswers = {folder + QStringLiteral("/lab.dat")};
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_, kNameWayAsk), folder + QStringLiteral("/lab.dat"));
  EXPECT_TRUE(ui_.messages.empty());

  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("earlier download")) << "deciding a path writes nothing";
}

TEST_F(PathDecision, StoredNameWayDecidesWhenNoneIsGiven) {
  StoreFolder(tempPath_ + QStringLiteral("/stored"));
  DownloadPrefs::setExecGraph(1);
  DownloadPrefs::setNameWay(kNameWayAsk);
  // No answer is queued, so the dialog counts as cancelled; the empty result together with one
  // recorded dialog shows that the stored way was to ask.
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_), std::nullopt);
  EXPECT_EQ(ui_.dialogs.size(), 1u);
  DownloadPrefs::setExecGraph(1);
  DownloadPrefs::setNameWay(kNameWayDefault);
  EXPECT_EQ(DecideDownloadPath(entry_, kMay6, ui_),
            tempPath_ + QStringLiteral("/stored/LAB_00A50001_20240506_070809.thc"));
  // The count is still 1 from the first call, so the default way opened no dialog.
  EXPECT_EQ(ui_.dialogs.size(), 1u);
}

// ---- Folder selection for the save folder list ----

TEST(ChosenFolder, TrailingSlashGoesAndTooLongIsRefused) {
  // One slash and 219 letters make 220 characters, the longest folder accepted.
  const QString at220 = QStringLiteral("/") + QString(219, QLatin1Char('f'));
  struct Row {
    const char* what;
    QString chosen;
    std::optional<QString> taken;
  } rows[] = {
      {"plain", QStringLiteral("/data/co2"), QStringLiteral("/data/co2")},
      {"one trailing slash removed", QStringLiteral("/data/co2/"), QStringLiteral("/data/co2")},
      {"only one removed", QStringLiteral("/data//"), QStringLiteral("/data/")},
      {"the root stays", QStringLiteral("/"), QStringLiteral("/")},
      {"220 characters", at220, at220},
      {"220 characters and a slash", at220 + QLatin1Char('/'), at220},
      {"221 characters", at220 + QLatin1Char('g'), std::nullopt},
      {"few characters, too many bytes", QStringLiteral("/") + QString(90, QChar(u'表')), std::nullopt},
  };
  // The length is judged after the slash is removed, so 220 characters and a slash pass. The kanji
  // row has only 91 characters but 1 + 90 * 3 = 271 bytes in UTF-8. The root keeps its slash
  // because nothing would be left without it.
  for (const Row& row : rows) EXPECT_EQ(AcceptChosenFolder(row.chosen), row.taken) << row.what;
}

TEST(ChosenFolder, SelectionOfRowsAsksOnceAndComplains) {
  ScriptedUserInterface ui;
  // With no rows selected the user gets a message and the folder browser does not open.
  EXPECT_EQ(ChooseSaveFolderForRows(ui, {}), std::nullopt);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, res::Text(kTextSelectFolderRows));
  EXPECT_TRUE(ui.dialogs.empty());

  ui.folderAnswers.push_back(QStringLiteral("/data/new/"));
  EXPECT_EQ(ChooseSaveFolderForRows(ui, {QStringLiteral("/data/old")}), QStringLiteral("/data/new"));
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].initialPath, QStringLiteral("/data/old"));

  ui.folderAnswers.push_back(QStringLiteral("/data/both"));
  EXPECT_EQ(ChooseSaveFolderForRows(ui, {QStringLiteral("/a"), QStringLiteral("/b")}), QStringLiteral("/data/both"));
  EXPECT_EQ(ui.dialogs[1].initialPath, QString()) << "several rows: the browser starts empty";

  // The queue of folder answers is empty by now, which cancels the browser. Cancelling is silent:
  // the message count stays at the 1 from the empty selection.
  EXPECT_EQ(ChooseSaveFolderForRows(ui, {QStringLiteral("/a")}), std::nullopt) << "cancelled";
  EXPECT_EQ(ui.messages.size(), 1u);

  // One character over the limit: the choice is dropped, and unlike a cancel it is explained to
  // the user.
  ui.folderAnswers.push_back(QString(221, QLatin1Char('x')));
  EXPECT_EQ(ChooseSaveFolderForRows(ui, {QStringLiteral("/a")}), std::nullopt);
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[1].text, res::Text(kTextFolderTooLong));
}

}  // namespace
}  // namespace aq50::downloadtest
