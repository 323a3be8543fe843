// The file name and folder dialog and the download detail dialog on the
// offscreen platform: their controls found by id, driven by clicks, with the
// folder browser answered by a scripted user interface.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTreeWidget>
#include <QUrl>
#include <QtTest>

#include "download_details_dialog.h"
#include "file_name_rule_dialog.h"
#include "download_prefs.h"
#include "file_naming.h"
#include "ids.h"
#include "qt_test_env.h"
#include "settings_store.h"
#include "sim_logger.h"
#include "string_table.h"
#include "user_interface.h"
#include "folders.h"
#include "help_pages.h"
#include "window_prefs.h"

namespace aq50 {
namespace {

// Drives both dialogs by clicks and compares what they show, what they hand back and what they
// leave in the settings. Each control is looked up by its object name, the letter c followed by
// its id; one that is missing or of another type ends the whole run instead of giving a null
// pointer. Folder answers must be queued before the click that asks for them, and the scripted
// interface keeps its messages and dialogs, so the expected counts grow through a test. The
// settings are emptied before each test, and main prepares the environment before the application
// exists.
template <typename T>
T* Control(QWidget& dialog, int id) {
  T* control = dialog.findChild<T*>(QStringLiteral("c%1").arg(id));
  if (control == nullptr) qFatal("control %d missing", id);
  return control;
}

DeviceEntry Entry(uint32_t serial, const char* name, const QString& folder) {
  DeviceEntry entry = DeviceEntry::Initial();
  entry.serial = serial;
  entry.SetDeviceName(name);
  entry.SetSaveFolder(folder);
  return entry;
}

// Falls back to the default data folder, so a folder that was not stored shows up as a mismatch
// with the expected path.
QString StoredFolder(const QString& idText) { return DownloadPrefs::saveFolder(idText, DefaultDataFolder()); }

}  // namespace

// Qt Test runs the private slots as tests. Q_OBJECT in a .cpp file needs the moc include at the
// end of the file.
class DownloadDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test function. Without it the rule and folders stored by the
  // first test would break the cancelled one, which expects no key at all.
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  // One dialog is taken through all steps, so each step starts from the state the one before it
  // left.
  void fileNameRuleDialog() {
    DeviceList devices;
    devices.Append(Entry(0x00A50001, "LAB", "/data/lab"));
    devices.Append(Entry(0x00A5BEEF, "OUT", "/data/out"));
    ScriptedUserInterface ui;
    ui::FileNameRuleDialog dialog(devices, ui);
    dialog.show();
    // The mouse clicks below are sent to positions inside the controls, so the window has to be up
    // and laid out first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.property("aq50DialogId").toInt(), 139);
    QCOMPARE(dialog.windowTitle(), QString("ファイル名とフォルダの設定"));

    // The stored rule (the default 1 here) is checked and shown; a click on
    // another rule changes the example at once.
    namespace id = res::file_name_rule;
    QVERIFY(Control<QRadioButton>(dialog, id::kRuleIdDate)->isChecked());
    auto* example = Control<QLineEdit>(dialog, id::kExample);
    QVERIFY(example->isReadOnly());
    // The dialog's example uses the current time, so only its shape can be checked: eight digits
    // for the date and six for the time.
    QVERIFY(QRegularExpression("^00001234_\\d{8}_\\d{6}\\.thc$").match(example->text()).hasMatch());
    auto* dateName = Control<QRadioButton>(dialog, id::kRuleDateName);
    QCOMPARE(dateName->text(), QString("日時＋機器名"));
    QTest::mouseClick(dateName, Qt::LeftButton);
    QVERIFY(dateName->isChecked());
    QVERIFY2(QRegularExpression("^\\d{8}_\\d{6}_DeviceName\\.thc$").match(example->text()).hasMatch(),
             qPrintable(example->text()));

    auto* list = Control<QTreeWidget>(dialog, id::kFolderList);
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->headerItem()->text(0), QString("機器名"));
    QCOMPARE(list->topLevelItem(1)->text(0), QString("OUT"));
    QCOMPARE(list->topLevelItem(1)->text(1), QString("/data/out"));
    QCOMPARE(list->topLevelItem(1)->text(2), QString("00A5BEEF"));
    QCOMPARE(list->topLevelItem(1)->toolTip(1), QString("/data/out"));

    // Without a selection the button complains; with both rows selected the
    // browser starts empty and its folder goes to both.
    auto* choose = Control<QAbstractButton>(dialog, id::kChooseFolder);
    list->clearSelection();
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(ui.messages.size(), size_t{1});
    QCOMPARE(ui.messages[0].text, res::Text(kTextSelectFolderRows));
    QVERIFY(ui.dialogs.empty());

    list->selectAll();
    // The trailing slash must be gone in the list, the tool tip and the dialog's devices.
    ui.folderAnswers.push_back(QString("/srv/co2/"));
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(ui.dialogs.size(), size_t{1});
    QCOMPARE(ui.dialogs[0].initialPath, QString());
    for (int row = 0; row < 2; ++row) {
      QCOMPARE(list->topLevelItem(row)->text(1), QString("/srv/co2"));
      QCOMPARE(list->topLevelItem(row)->toolTip(1), QString("/srv/co2"));
      QCOMPARE(dialog.devices()[size_t(row)].SaveFolder(), QString("/srv/co2"));
    }
    // Even after the choice the caller's list keeps its folder; the new one is only in
    // dialog.devices().
    QCOMPARE(devices[0].SaveFolder(), QString("/data/lab"));

    // One row: the browser starts at its folder; cancelling changes nothing.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    // An empty optional stands for cancelling the browser.
    ui.folderAnswers.push_back(std::nullopt);
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(ui.dialogs.size(), size_t{2});
    // The start folder is the one just chosen, not /data/lab, which the caller's list still holds.
    QCOMPARE(ui.dialogs[1].initialPath, QString("/srv/co2"));
    QCOMPARE(list->topLevelItem(0)->text(1), QString("/srv/co2"));

    // Help opens the dialog's topic.
    QList<QUrl> opened;
    // The opener holds a reference to the local list, so it has to be taken out again before this
    // test ends.
    SetHelpOpener([&opened](const QUrl& page) {
      opened << page;
      return true;
    });
    QTest::mouseClick(Control<QAbstractButton>(dialog, id::kHelp), Qt::LeftButton);
    SetHelpOpener({});
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].fragment(), QString("topic-71710"));

    // The widget counts columns from 0 and the store from 1: this folder column is stored as
    // column 2.
    list->setColumnWidth(1, 250);
    // The name and ID columns show at least their stored widths, more where
    // their texts need it; what they show is what is stored.
    const int shownName = list->columnWidth(0), shownId = list->columnWidth(2);
    // 68 and 64 are the widths an empty store gives for these two columns.
    QVERIFY(shownName >= 68 && shownId >= 64);
    QTest::mouseClick(Control<QAbstractButton>(dialog, res::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Still the one message from the click without a selection; neither the cancelled browser nor
    // OK adds another.
    QCOMPARE(ui.messages.size(), size_t{1});
    QCOMPARE(DownloadPrefs::fileNameRule(), kFileNameRuleDateName);
    QCOMPARE(StoredFolder("00A50001"), QString("/srv/co2"));
    QCOMPARE(StoredFolder("00A5BEEF"), QString("/srv/co2"));
    // Column 1 is compared with the shown name width, column 2 with 250 and column 3 with the
    // shown ID width.
    const qint32 widths[] = {shownName, 250, shownId};
    for (int column = 1; column <= 3; ++column)
      QCOMPARE(WindowPrefs::columnWidth(WindowPrefs::Columns::Folder, column), widths[column - 1]);
  }

  void fileNameRuleDialogCancelled() {
    DeviceList devices;
    devices.Append(Entry(0x00A50001, "LAB", "/data/lab"));
    ScriptedUserInterface ui;
    ui::FileNameRuleDialog dialog(devices, ui);
    dialog.show();
    // click() triggers the button directly and needs no mouse position, so this test does not wait
    // for the window.
    Control<QAbstractButton>(dialog, res::file_name_rule::kRuleDateId)->click();
    Control<QTreeWidget>(dialog, res::file_name_rule::kFolderList)->selectAll();
    ui.folderAnswers.push_back(QString("/srv/other"));
    Control<QAbstractButton>(dialog, res::file_name_rule::kChooseFolder)->click();
    // Shows that there was an edit to discard; otherwise the empty store below would prove
    // nothing.
    QCOMPARE(dialog.devices()[0].SaveFolder(), QString("/srv/other"));
    Control<QAbstractButton>(dialog, res::kIdCancel)->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(QSettings(settings::kCompany, settings::kApplication).allKeys().isEmpty());
  }

  void detailDownloadDialog() {
    // Both values are the opposite of the defaults and are set before the dialog is built, so a
    // dialog that ignored the store would fail the first checks.
    DownloadPrefs::setExecGraph(0);
    DownloadPrefs::setNameWay(kNameWayAsk);

    ui::DownloadDetailsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.property("aq50DialogId").toInt(), 141);
    QCOMPARE(dialog.windowTitle(), QString("記録データ吸い上げ詳細設定"));
    namespace id = res::download_detail;
    auto* autoGraph = Control<QCheckBox>(dialog, id::kExecGraph);
    auto* ask = Control<QRadioButton>(dialog, id::kAskFileName);
    auto* byDefault = Control<QRadioButton>(dialog, id::kDefaultFileName);
    QVERIFY(!autoGraph->isChecked());
    QVERIFY(ask->isChecked());
    QVERIFY(!byDefault->isChecked());

    QTest::mouseClick(autoGraph, Qt::LeftButton);
    // The two radio buttons exclude each other, so this click also has to clear the other one.
    QTest::mouseClick(byDefault, Qt::LeftButton);
    QVERIFY(!ask->isChecked());
    QTest::mouseClick(Control<QAbstractButton>(dialog, res::kIdOk), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The result is checked twice: through the dialog's own accessors, and in the store, where the
    // checked box becomes 1.
    QVERIFY(dialog.autoGraph());
    QCOMPARE(dialog.nameWay(), kNameWayDefault);
    QCOMPARE(DownloadPrefs::execGraph(), 1);
    QCOMPARE(DownloadPrefs::nameWay(), kNameWayDefault);
  }
};

}  // namespace aq50

int main(int argc, char** argv) {
  // Comes before QApplication, which picks its platform when it is constructed. The returned
  // object is held until main ends and, being declared first, is destroyed after the application.
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  aq50::DownloadDialogsTest test;
  // Returns 0 only if no test failed, so the process exit code carries the result.
  return QTest::qExec(&test, argc, argv);
}

#include "download_dialogs_test.moc"
