// What the file name and folder dialog and the download detail dialog edit:
// the example per rule, the rows of the folder list, the folder choice for the
// selected rows, and what OK stores (and Cancel does not).
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSettings>
#include <QTime>
#include <optional>
#include <vector>

#include "detail_download_model.h"
#include "download_prefs.h"
#include "file_name_rule_model.h"
#include "file_naming.h"
#include "settings_store.h"
#include "string_table.h"
#include "folders.h"
#include "window_prefs.h"

namespace aq50::downloadtest {
namespace {

// Exercises the models behind the two dialogs without any widget, against the settings store and a
// scripted user interface. The fixture empties the store and lists two loggers; a test then edits
// a model and checks the store, the model's own copy of the list and the caller's list separately.
// Edits stay in the model until Store() writes them, and the caller's list changes only when
// TakeOverSaveFolders copies the folders back. To see a changed setting, the tests build a new
// model. The sample moment is built as local time, so the expected digits do not depend on the
// machine's time zone.
const qint64 kMay6 = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toSecsSinceEpoch();

// Each case starts from an empty store.
class DialogModels : public ::testing::Test {
 protected:
  void SetUp() override {
    Store().clear();
    // The name goes in as Shift_JIS bytes, two per character (0x91 0x71, then 0x8C 0xC9); the row
    // test expects it back as Unicode text.
    devices_.Append(Entry(0x00A50001, "\x91\x71\x8c\xc9", QStringLiteral("/data/lab")));  // "倉庫"
    devices_.Append(Entry(0x00A5BEEF, "OUT", QStringLiteral("/data/out")));
  }
  // Opens a fresh QSettings on each call. Objects for the same company and application share their
  // values within a process, so a write made by a model is seen here at once.
  static QSettings Store() {
    return QSettings(QString::fromLatin1(settings::kCompany), QString::fromLatin1(settings::kApplication));
  }
  static DeviceEntry Entry(uint32_t serial, const char* name, const QString& folder) {
    DeviceEntry entry = DeviceEntry::Initial();
    entry.serial = serial;
    entry.SetDeviceName(name);
    entry.SetSaveFolder(folder);
    return entry;
  }
  // Folders in list order, so that one comparison covers both which entries changed and which did
  // not.
  static QStringList Folders(const DeviceList& list) {
    QStringList folders;
    for (const DeviceEntry& entry : list) folders << entry.SaveFolder();
    return folders;
  }
  // Reads the raw key, for example SaveFolder/00A50001, and so pins the key's form as well as its
  // value. A missing key gives an empty string, not a default folder.
  static QString StoredFolder(const char* idText) {
    return Store().value(QStringLiteral("SaveFolder/") + QLatin1String(idText)).toString();
  }

  // Plays the caller's list: the models work on a copy, and the tests check that this one keeps
  // its folders.
  DeviceList devices_;
};

TEST_F(DialogModels, ExampleUsesTheSampleTextsInTheChosenRule) {
  FileNameRuleModel model(devices_);
  EXPECT_EQ(model.rule(), kFileNameRuleIdDate) << "the default of an empty store";
  // Rules 0 to 2 put the date last and 3 to 5 put it first. 7 is no rule and must give an empty
  // example, not fall back to another one. The name and ID are fixed samples, not those of a
  // listed logger.
  const struct {
    int rule;
    const char* example;
  } rows[] = {
      {0, "DeviceName_20240506_070809.thc"},          {1, "00001234_20240506_070809.thc"},
      {2, "DeviceName_00001234_20240506_070809.thc"}, {3, "20240506_070809_DeviceName.thc"},
      {4, "20240506_070809_00001234.thc"},            {5, "20240506_070809_DeviceName_00001234.thc"},
      {7, ""},
  };
  for (const auto& row : rows) {
    model.SetRule(row.rule);
    EXPECT_EQ(model.ExampleText(kMay6), QString::fromUtf8(row.example)) << "rule " << row.rule;
  }

  // The earlier SetRule calls stored nothing; this writes the setting directly, and a newly built
  // model has to start from it.
  DownloadPrefs::setFileNameRule(kFileNameRuleDateName);
  EXPECT_EQ(FileNameRuleModel(devices_).rule(), kFileNameRuleDateName);
}

TEST_F(DialogModels, RowsShowNameFolderAndIdAndWidthsComeFromTheStore) {
  // The small serial also checks the padding: 0xABCD has to appear as eight digits, 0000ABCD, in
  // the ID column and in the fallback folder.
  DeviceEntry noFolder = Entry(0x0000ABCD, "NEW", {});
  devices_.Append(noFolder);
  FileNameRuleModel model(devices_);
  ASSERT_EQ(model.RowCount(), 3);
  const FolderRow first = model.Row(0);
  EXPECT_EQ(first.name, QStringLiteral("倉庫"));
  EXPECT_EQ(first.folder, QStringLiteral("/data/lab"));
  EXPECT_EQ(first.idText, QStringLiteral("00A50001"));
  EXPECT_EQ(model.Row(2).idText, QStringLiteral("0000ABCD"));
  EXPECT_EQ(model.Row(2).folder, DefaultDataFolder() + QStringLiteral("/0000ABCD"))
      << "an entry without a folder shows the folder a download would use";

  // Widths of an empty store. Columns count from 1 here, as they do in WindowPrefs.
  EXPECT_EQ(model.ColumnWidth(1), 68);
  EXPECT_EQ(model.ColumnWidth(2), 224);
  EXPECT_EQ(model.ColumnWidth(3), 64);
  WindowPrefs::setColumnWidth(WindowPrefs::Columns::Folder, 2, 300);
  EXPECT_EQ(FileNameRuleModel(devices_).ColumnWidth(2), 300);
}

TEST_F(DialogModels, FolderChoiceSetsEverySelectedRowOfTheCopyOnly) {
  // One slash and 219 letters make 220 characters, the longest folder accepted; the refused case
  // appends one more letter.
  const QString at220 = QStringLiteral("/") + QString(219, QLatin1Char('f'));
  const QStringList before = {QStringLiteral("/data/lab"), QStringLiteral("/data/out")};
  struct Row {
    const char* what;
    std::vector<int> selected;
    std::optional<QString> answer;
    QStringList folders;      // the copy's folders afterwards
    bool asked;               // the folder browser opened
    QString initialPath;      // ... at this folder
    int message;              // text shown, 0 for none
  };
  // With one row selected the browser starts at that row's folder, with several it starts empty.
  // Row 5 does not exist in a list of two, so selecting it alone counts as no selection. A
  // cancelled browser changes nothing and shows no message, unlike a folder that is too long.
  const Row rows[] = {
      {"no row selected", {}, QStringLiteral("/x"), before, false, {}, kTextSelectFolderRows},
      {"only a row that does not exist", {5}, QStringLiteral("/x"), before, false, {}, kTextSelectFolderRows},
      {"one row, trailing slash removed", {1}, QStringLiteral("/srv/new/"),
       {QStringLiteral("/data/lab"), QStringLiteral("/srv/new")}, true, QStringLiteral("/data/out"), 0},
      {"two rows, the browser starts empty", {0, 1}, QStringLiteral("/srv/both"),
       {QStringLiteral("/srv/both"), QStringLiteral("/srv/both")}, true, {}, 0},
      {"220 characters are taken", {0}, at220, {at220, QStringLiteral("/data/out")}, true,
       QStringLiteral("/data/lab"), 0},
      {"221 characters are refused", {0}, at220 + QLatin1Char('g'), before, true, QStringLiteral("/data/lab"),
       kTextFolderTooLong},
      {"cancelled", {0, 1}, std::nullopt, before, true, {}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FileNameRuleModel model(devices_);
    ScriptedUserInterface ui;
    // Queued even where the browser must not open; there the answer stays unused and the count of
    // dialogs below shows it.
    ui.folderAnswers.push_back(row.answer);
    // The result tells whether the copy changed: false for no usable row, a refused folder or a
    // cancelled browser.
    EXPECT_EQ(model.ChooseFolderForRows(ui, row.selected), row.folders != before);
    EXPECT_EQ(Folders(model.devices()), row.folders);
    for (int i = 0; i < model.RowCount(); ++i) EXPECT_EQ(model.Row(i).folder, row.folders[i]);
    // Fatal on a mismatch, because the next step reads the first element.
    ASSERT_EQ(ui.dialogs.size(), row.asked ? 1u : 0u);
    if (row.asked) {
      EXPECT_EQ(ui.dialogs[0].initialPath, row.initialPath);
    }
    ASSERT_EQ(ui.messages.size(), row.message != 0 ? 1u : 0u);
    if (row.message != 0) {
      EXPECT_EQ(ui.messages[0].text, res::Text(row.message));
    }
    EXPECT_EQ(Folders(devices_), before) << "the caller's list is not touched";
  }
}

TEST_F(DialogModels, OkStoresRuleFoldersAndWidthsAndTheCallerTakesTheFoldersOver) {
  FileNameRuleModel model(devices_);
  model.SetRule(kFileNameRuleDateId);
  ScriptedUserInterface ui;
  ui.folderAnswers.push_back(QStringLiteral("/srv/lab"));
  ASSERT_TRUE(model.ChooseFolderForRows(ui, {0}));
  model.SetColumnWidth(1, 70);
  model.SetColumnWidth(2, 230);
  model.SetColumnWidth(3, 80);
  model.Store();

  EXPECT_EQ(DownloadPrefs::fileNameRule(), kFileNameRuleDateId);
  EXPECT_EQ(StoredFolder("00A50001"), QStringLiteral("/srv/lab"));
  EXPECT_EQ(StoredFolder("00A5BEEF"), QStringLiteral("/data/out")) << "every listed logger, changed or not";
  EXPECT_EQ(SaveFolderFor(QStringLiteral("00A50001")), QStringLiteral("/srv/lab"));
  // Columns count from 1 but the array from 0, so column 3 is compared with element 2, which is
  // 80.
  const qint32 expectedWidths[] = {70, 230, 80};
  for (int column = 1; column <= 3; ++column)
    EXPECT_EQ(WindowPrefs::columnWidth(WindowPrefs::Columns::Folder, column), expectedWidths[column - 1])
        << "column " << column;

  // The device list changed while the dialog was open: a logger went, one came.
  DeviceList current;
  // This entry still holds /data/lab, since the model changed only its copy.
  current.Append(devices_[0]);
  current.Append(Entry(0x00C0FFEE, "NEW", QStringLiteral("/data/new")));
  // Folders are matched by logger, not by position. The first entry gets /srv/lab; the second
  // keeps /data/new, although the model's second row holds /data/out for another logger.
  TakeOverSaveFolders(model.devices(), current);
  EXPECT_EQ(Folders(current), QStringList({QStringLiteral("/srv/lab"), QStringLiteral("/data/new")}));
}

// The inner block destroys both models before the store is checked, so a write made on destruction
// would be caught too.
TEST_F(DialogModels, WithoutOkNothingIsStored) {
  {
    FileNameRuleModel model(devices_);
    model.SetRule(kFileNameRuleDateNameId);
    model.SetColumnWidth(2, 400);
    ScriptedUserInterface ui;
    ui.folderAnswers.push_back(QStringLiteral("/srv/other"));
    ASSERT_TRUE(model.ChooseFolderForRows(ui, {0, 1}));
    DetailDownloadModel detail;
    detail.SetAutoGraph(false);
    detail.SetNameWay(kNameWayAsk);
  }
  // Any key at all fails this, whichever setting it belongs to; the message lists the keys found.
  EXPECT_TRUE(Store().allKeys().isEmpty()) << Store().allKeys().join(u',').toStdString();
  EXPECT_EQ(Folders(devices_), QStringList({QStringLiteral("/data/lab"), QStringLiteral("/data/out")}));
}

TEST_F(DialogModels, DetailLoadsBothValuesAndOkWritesThemBack) {
  DetailDownloadModel defaults;
  EXPECT_TRUE(defaults.autoGraph());
  EXPECT_EQ(defaults.nameWay(), kNameWayDefault);

  // Any value but 0 switches the graph on, so 5 reads as true. The name way is not forced into the
  // known values: 3 comes back as 3.
  const struct {
    qint32 execGraph;
    qint32 nameWay;
    bool autoGraph;
  } stored[] = {{0, kNameWayAsk, false}, {1, kNameWayDefault, true}, {5, 3, true}};
  for (const auto& row : stored) {
    DownloadPrefs::setExecGraph(row.execGraph);
    DownloadPrefs::setNameWay(row.nameWay);
    const DetailDownloadModel model;
    EXPECT_EQ(model.autoGraph(), row.autoGraph) << row.execGraph;
    EXPECT_EQ(model.nameWay(), row.nameWay) << "an unknown way is kept as it is";
  }

  DetailDownloadModel model;
  model.SetAutoGraph(false);
  model.SetNameWay(kNameWayAsk);
  model.Store();
  EXPECT_EQ(DownloadPrefs::execGraph(), 0);
  EXPECT_EQ(DownloadPrefs::nameWay(), kNameWayAsk);
  // A new model reads the stored 0 back, which differs from the default of an empty store.
  EXPECT_FALSE(DetailDownloadModel().autoGraph());
}

}  // namespace
}  // namespace aq50::downloadtest
