// The whole main window in English, as a user on an English desktop sees it:
// the language is chosen by the setting and installed the way the program
// does at start, the real tabs and every command are wired as in the
// program, and then the menus, toolbar, labels, buttons, group boxes, tabs,
// tooltips, list headers, accessible names and every dialog the menus open
// are searched for Japanese characters. Logger names are the user's own and
// are ASCII here.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

#include "adjustment_commands.h"
#include "app_prefs.h"
#include "application.h"
#include "device_settings_commands.h"
#include "download_commands.h"
#include "download_tab.h"
#include "ids.h"
#include "monitor_commands.h"
#include "japanese_text.h"
#include "qt_test_env.h"
#include "widget_texts.h"
#include "recording_commands.h"
#include "recording_tab.h"
#include "settings_store.h"
#include "window_harness.h"

using namespace aq50;
using aq50::test::CollectWidgetTexts;
using aq50::test::HasJapanese;
using namespace aq50::ui;
using namespace aq50::ui::test_support;

namespace {



QStringList JapaneseTexts(QWidget* root) {
  QStringList texts;
  CollectWidgetTexts(root, texts);
  QStringList japanese;
  for (const QString& t : texts) {
    if (HasJapanese(t)) japanese << t;
  }
  return japanese;
}

// Labels and buttons shown narrower or lower than their text needs.
QStringList CutTexts(QWidget* root) {
  QStringList cut;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisibleTo(root) || w->size().isEmpty()) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) continue;
      text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (button->text().isEmpty()) continue;
      text = button->text();
    } else {
      continue;
    }
    const QSize need = w->minimumSizeHint();
    if (w->width() < need.width() || w->height() < need.height()) {
      cut << QStringLiteral("%1 \"%2\": %3x%4 < %5x%6")
                 .arg(w->metaObject()->className(), text)
                 .arg(w->width())
                 .arg(w->height())
                 .arg(need.width())
                 .arg(need.height());
    }
  }
  return cut;
}

// The main window wired as the program wires it, with one logger.
struct EnglishWindow {
  Harness h;
  EnglishWindow() {
    h.Plug(kIdA, 1, "Lab-1");
    auto* download = new DownloadTab;
    auto* recording = new RecordingTab;
    h.ownCore = std::make_unique<AppCore>(h.ui);
    h.frame = std::make_unique<MainWindow>(*h.ownCore, download, recording);
    WireDownload(*h.frame, *download);
    WireRecording(*h.frame, *recording);
    WireMonitor(*h.frame);
    WireDeviceSettings(*h.frame);
    WireAdjustment(*h.frame);
    h.frame->StartUp();
    h.WaitForSearches(1);
    h.frame->show();
  }
};

// Runs `open`, hands each dialog it shows to `check` as it first shows and
// closes it (`accept` instead for the first `accepted` ones, which lead to
// the next); the number of dialogs seen.
int WithDialogs(QObject* context, const std::function<void()>& open, const std::function<void(QWidget*)>& check,
                int accepted = 0) {
  int seen = 0;
  QWidget* last = nullptr;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, context, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == last) return;
    last = dialog;
    check(dialog);
    if (seen++ < accepted) {
      dialog->accept();
    } else {
      dialog->close();
    }
  });
  poll.start();
  open();
  return seen;
}

// Runs the command, hands its dialog to `check` as it first shows, closes it.
bool WithDialog(MainWindow& frame, int command, const std::function<void(QWidget*)>& check) {
  bool ran = false;
  const int seen = WithDialogs(&frame, [&] { ran = frame.router().Execute(command); }, check);
  return ran && seen == 1;
}

constexpr int kDialogCommands[] = {res::kCmdFileNameRule, res::kCmdDeviceNames, res::kCmdLcdSettings,
                                   res::kCmdAirPressure,  res::kCmdAdjustment,  res::kCmdAppSettings,
                                   res::kCmdAbout};

}  // namespace

class EnglishWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QSettings(settings::kCompany, settings::kApplication).clear(); }

  void noJapaneseInTheEnglishWindowOrItsDialogs() {
    AppPrefs::setLanguage(platform::kLanguageEnglish);
    ScriptedUserInterface ui;
    AppCore core(ui);
    Application application(core);
    QCOMPARE(application.InstallLanguage(), platform::UiLanguage::English);

    EnglishWindow w;
    Harness& h = w.h;
    // The one logger is selected and the pane shows it.
    QCOMPARE(h.Row(0), QString("Lab-1"));

    const QStringList inWindow = JapaneseTexts(h.frame.get());
    QVERIFY2(inWindow.isEmpty(), qPrintable(inWindow.join('\n')));

    // Every dialog the menus open, as it first shows.
    for (const int command : kDialogCommands) {
      QStringList found;
      QVERIFY2(WithDialog(*h.frame, command, [&found](QWidget* dialog) { found = JapaneseTexts(dialog); }),
               qPrintable(QString("command %1 showed no dialog").arg(command)));
      QVERIFY2(found.isEmpty(), qPrintable(QString("command %1:\n").arg(command) + found.join('\n')));
    }

    // The dialogs the tabs' buttons open: the download details, and the
    // warning-limit disclaimer with the limits behind it.
    const struct {
      int tab;
      int button;
      int accepted;
      int dialogs;
    } buttons[] = {{0, res::download_tab::kDetails, 0, 1}, {1, res::recording_tab::kLimits, 1, 2}};
    for (const auto& b : buttons) {
      h.view().tabFrame()->ActivateTab(b.tab);
      auto* button = h.frame->findChild<QAbstractButton*>(QStringLiteral("c%1").arg(b.button));
      QVERIFY(button != nullptr);
      QStringList found;
      const int seen = WithDialogs(h.frame.get(), [button] { button->click(); },
                                   [&found](QWidget* dialog) { found << JapaneseTexts(dialog); }, b.accepted);
      QCOMPARE(seen, b.dialogs);
      QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // The monitor is a window of its own.
    QVERIFY(h.frame->router().Execute(res::kCmdCurrentMonitor));
    QWidget* monitor = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((monitor = [] {
                               for (QWidget* w : QApplication::topLevelWidgets()) {
                                 if (w->isVisible() && w->inherits("aq50::ui::MonitorWindow")) return w;
                               }
                               return static_cast<QWidget*>(nullptr);
                             }()) != nullptr,
                             kPollWaitMs);
    const QStringList inMonitor = JapaneseTexts(monitor);
    QVERIFY2(inMonitor.isEmpty(), qPrintable(inMonitor.join('\n')));
    monitor->close();
  }
  // With a font half as large again as the desktop's, in English (the longer
  // texts), no label or button of the window, its two tabs or its dialogs is
  // narrower or lower than its text.
  void nothingIsCutWithALargerFont() {
    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    QApplication::setFont(larger);
    AppPrefs::setLanguage(platform::kLanguageEnglish);
    ScriptedUserInterface ui;
    AppCore core(ui);
    Application application(core);
    application.InstallLanguage();
    EnglishWindow w;
    MainWindow& frame = *w.h.frame;
    for (const int tab : {0, 1}) {
      w.h.view().tabFrame()->ActivateTab(tab);
      QApplication::processEvents();
      const QStringList cut = CutTexts(&frame);
      QVERIFY2(cut.isEmpty(), qPrintable(QString("tab %1:\n").arg(tab) + cut.join('\n')));
    }
    for (const int command : kDialogCommands) {
      QStringList cut;
      QVERIFY(WithDialog(frame, command, [&cut](QWidget* dialog) { cut = CutTexts(dialog); }));
      QVERIFY2(cut.isEmpty(), qPrintable(QString("command %1:\n").arg(command) + cut.join('\n')));
    }
  }
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  EnglishWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "english_window_test.moc"
