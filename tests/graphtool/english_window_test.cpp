// GraphTool in English, as a user on an English desktop sees it: the
// language is installed the way the program installs it at start (the
// setting, the catalogue beside the program), a week of readings is open
// with the statistics panel, the heat map and the daily band shown, and the
// menus, actions, tooltips, dock titles, labels, the statistics table, the
// chart's title, axes and legend and the heat map's labels are searched for
// Japanese characters. The logger's name comes from the data file in
// half-width katakana: it is shown as it is, and it is the only Japanese
// allowed. The program itself is asked for its report in each language.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include "app_prefs.h"
#include "fixture.h"
#include "graph_app.h"
#include "graph_calendar.h"
#include "chart_widget.h"
#include "graph_window.h"
#include "heat_map_view.h"
#include "japanese_text.h"
#include "qt_test_env.h"
#include "widget_texts.h"
#include "statistics_panel.h"

using namespace aq50;
using aq50::test::CollectWidgetTexts;
using aq50::test::HasJapanese;
using namespace aq50::graph;
using namespace aq50::graph::test;

namespace {

constexpr int kWaitMs = 60000;  // generous: the machine may be busy
constexpr char kJapan[] = "JST-9";
// "ﾗﾎﾞ-7" in Shift_JIS, as the logger stores its name.
const QByteArray kLoggerBytes("\xD7\xCE\xDE-7");
const QString kLoggerName = QStringLiteral("ﾗﾎﾞ-7");


// Eight days at ten-minute intervals, so the heat map and the daily band
// have something to show, with limits on CO2 and temperature.
Fixture WeekFixture() {
  Fixture f;
  f.logger = kLoggerBytes;
  f.interval = 600;
  for (int i = 0; i < 8 * 144; ++i) {
    f.co2.push_back(static_cast<uint16_t>(500 + (i % 144) * 5));
    f.temperature.push_back(1200);
    f.humidity.push_back(1500);
  }
  f.limits = {400, 1000, 1100, 2600, kNoLimit, kNoLimit};
  return f;
}


void CollectChartTexts(const ChartWidget* chart, QStringList& out) {
  for (const QString& text : chart->chart().Texts()) out << QStringLiteral("chart: ") + text;
}

// The texts with Japanese in them once the logger's own name is taken out.
QStringList JapaneseTexts(QStringList texts) {
  QStringList japanese;
  for (QString& t : texts) {
    if (HasJapanese(t.remove(kLoggerName))) japanese << t;
  }
  return japanese;
}

struct ProgramRun {
  int exitCode = -1;
  bool finished = false;
  QString errors;
};

// GraphTool started with the desktop language `lang` (LANG, nothing else).
ProgramRun RunProgram(const QStringList& args, const QString& lang) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TZ"), QLatin1String(kJapan));
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(QLatin1String(name));
  env.insert(QStringLiteral("LANG"), lang);
  process.setProcessEnvironment(env);
  process.start(GRAPHTOOL_PATH, args);
  ProgramRun run;
  if (!process.waitForStarted(kWaitMs)) return run;
  run.finished = process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

QString PdfText(const QString& pdf) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!process.waitForFinished(kWaitMs) || process.exitCode() != 0) return QStringLiteral("(pdftotext failed)");
  return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Removes what InstallLanguage installed, so every case starts from the
// source texts.
void RemoveInstalledLanguage() {
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) delete t;
}

}  // namespace

class EnglishGraphWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("TZ", kJapan);
    tzset();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    QVERIFY(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("week.thc"));
    QVERIFY(WriteFixture(path_, WeekFixture()));
  }

  void cleanup() {
    RemoveInstalledLanguage();
    AppPrefs::setLanguage(platform::kLanguageFromLocale);
  }

  void noJapaneseInTheEnglishWindow() {
    AppPrefs::setLanguage(platform::kLanguageEnglish);
    QCOMPARE(InstallLanguage(*QCoreApplication::instance()), platform::UiLanguage::English);

    GraphWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList empty;
    CollectWidgetTexts(&window, empty);
    CollectChartTexts(window.chart(), empty);
    QVERIFY2(JapaneseTexts(empty).isEmpty(), qPrintable(JapaneseTexts(empty).join(QLatin1Char('\n'))));
    QCOMPARE(window.statisticsPanel()->period()->text(), QStringLiteral("No data file"));

    QCOMPARE(window.OpenFiles({path_}), 1);
    window.heatMapPanel()->show();
    window.dailyBandAction()->setChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(window.heatMapPanel()->isVisible(), kWaitMs);
    QStringList texts;
    CollectWidgetTexts(&window, texts);
    CollectChartTexts(window.chart(), texts);
    for (int d = 0; d < 7; ++d) texts << QStringLiteral("weekday: ") + WeekdayTitle(d);
    QString message;
    for (const TitledHeatMap& map : HeatMapsOf(window.model(), window.chart()->VisibleTime(), &message)) {
      texts << QStringLiteral("heat map: ") + map.title;
    }
    texts << QStringLiteral("heat map message: ") + message;
    QVERIFY2(JapaneseTexts(texts).isEmpty(), qPrintable(JapaneseTexts(texts).join(QLatin1Char('\n'))));

    // The texts are the catalogue's, not merely missing; the logger's name
    // from the file is shown as it is, the unit as the main program shows it.
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char* english : {"&File", "Save as &PNG...", "Heat &Map", "Statistics (Visible Range)", "Mean",
                                "Time above upper limit", "Upper limit", "Mon", "Sun"}) {
      QVERIFY2(all.contains(QLatin1String(english)), english);
    }
    QVERIFY2(all.contains(kLoggerName), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("[°C]")), qPrintable(all));

    // A range of three days or less: the heat map says why it is empty, in English.
    HeatMapsOf(window.model(), Range{0, 3600000}, &message);
    QCOMPARE(message, QStringLiteral("The heat map is shown for ranges longer than 3 days."));
  }

  void theReportFollowsTheSettingOrTheLocale() {
    const struct {
      const char* name;
      int choice;
      const char* lang;
      bool english;
    } cases[] = {
        {"English desktop", platform::kLanguageFromLocale, "en_US.UTF-8", true},
        {"another language is English", platform::kLanguageFromLocale, "de_DE.UTF-8", true},
        {"Japanese desktop", platform::kLanguageFromLocale, "ja_JP.UTF-8", false},
        {"English chosen on a Japanese desktop", platform::kLanguageEnglish, "ja_JP.UTF-8", true},
        {"Japanese chosen on an English desktop", platform::kLanguageJapanese, "en_US.UTF-8", false},
    };
    for (const auto& c : cases) {
      AppPrefs::setLanguage(c.choice);
      const QString pdf = dir_.filePath(QStringLiteral("report.pdf"));
      QFile::remove(pdf);
      const ProgramRun run =
          RunProgram({QStringLiteral("--export-pdf"), pdf, path_}, QString::fromLatin1(c.lang));
      QVERIFY2(run.finished && run.exitCode == 0, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), run.errors)));
      QString text = PdfText(pdf);
      const QStringList expected =
          c.english ? QStringList{QStringLiteral("CO2, Temperature and Humidity Recording Report"),
                                  QStringLiteral("Statistics ("), QStringLiteral("Records"),
                                  QStringLiteral("Daily Minimum, Mean and Maximum, and Heat Map"), QStringLiteral("Mon")}
                    : QStringList{QStringLiteral("記録レポート"), QStringLiteral("統計 ("), QStringLiteral("記録数"),
                                  QStringLiteral("ヒートマップ"), QStringLiteral("月")};
      for (const QString& piece : expected) {
        QVERIFY2(text.contains(piece), qPrintable(QStringLiteral("%1: no \"%2\" in\n%3").arg(QLatin1String(c.name), piece, text)));
      }
      // pdftotext's text is folded (NFKC): the name's half-width katakana come back full-width.
      text.remove(kLoggerName.normalized(QString::NormalizationForm_KC));
      if (c.english) QVERIFY2(!HasJapanese(text), qPrintable(QLatin1String(c.name) + text));
    }
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  QApplication app(argc, argv);
  EnglishGraphWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "english_window_test.moc"
