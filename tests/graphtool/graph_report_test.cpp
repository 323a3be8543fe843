// The statistics panel of the window and the report, under the offscreen
// platform: the panel follows the visible range; the PDF of the window, of a
// printer and of `GraphTool --export-pdf` is one A4 page whose text
// (pdftotext) holds the logger, the period and the table; an export that
// fails leaves no file and an existing one as it was.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app_prefs.h"
#include "fixture.h"
#include "chart_widget.h"
#include "graph_report.h"
#include "graph_window.h"
#include "heat_map_view.h"
#include "qt_test_env.h"
#include "statistics_panel.h"

using namespace aq50::graph;
using namespace aq50::graph::test;

namespace {

constexpr int kWaitMs = 60000;  // generous: the machine may be busy
// Japan, so the period reads the same wherever the test runs.
constexpr char kJapan[] = "JST-9";

// Six records a minute apart from 2023/11/15 07:13 (Japan), with a missing
// CO2 and temperature reading and values on both sides of the limits.
Fixture ReportFixture() {
  Fixture f;
  f.logger = "Lab-7";
  f.co2 = {400, 0xF000, 1600, 1700, 900, 1450};
  f.temperature = {1200, 1215, 0xEEEE, 1300, 1150, 1260};
  f.humidity = {1450, 1460, 1470, 1480, 1490, 1500};
  f.limits = {500, 1500, 1160, 1260, kNoLimit, kNoLimit};
  return f;
}

struct ProgramRun {
  int exitCode = -1;
  bool finished = false;
  QByteArray out;
  QString errors;
};

ProgramRun RunProgram(const QStringList& args) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TZ"), QLatin1String(kJapan));
  process.setProcessEnvironment(env);
  process.start(GRAPHTOOL_PATH, args);
  ProgramRun run;
  if (!process.waitForStarted(kWaitMs)) return run;
  run.finished = process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

// The text of a PDF as pdftotext reads it, with the page layout kept.
QString PdfText(const QString& pdf) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return QStringLiteral("(pdftotext is not installed)");
  QProcess process;
  process.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!process.waitForFinished(kWaitMs) || process.exitCode() != 0) {
    return QStringLiteral("(pdftotext failed: %1)").arg(QString::fromLocal8Bit(process.readAllStandardError()));
  }
  // The PDF maps a few kanji back to the Kangxi radical of the same shape
  // (小 as U+2F29): the font draws both with one glyph. NFKC folds them.
  return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

int PdfPages(const QString& pdf) {
  QProcess process;
  process.start(QStandardPaths::findExecutable(QStringLiteral("pdfinfo")), {pdf});
  if (!process.waitForFinished(kWaitMs)) return -1;
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    if (line.startsWith(QLatin1String("Page size:")) && !line.contains(QLatin1String("A4"))) return -2;
  }
  return -1;
}

// Every piece of text must be in the PDF's text.
void ExpectText(const QString& text, const QStringList& pieces) {
  for (const QString& piece : pieces) {
    QVERIFY2(text.contains(piece), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(piece, text)));
  }
}

// The row of the table (below its heading "統計 (...)") that starts with
// `title`, its cells split on blanks.
QStringList TableRow(const QString& text, const QString& title) {
  bool inTable = false;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    inTable = inTable || trimmed.startsWith(QStringLiteral("統計 ("));
    if (inTable && trimmed.startsWith(title + QLatin1Char(' '))) {
      return trimmed.mid(title.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
  }
  return {};
}

// Eight days at ten-minute intervals from 2023/11/15 07:13 (Japan, a
// Wednesday): CO2 1800 ppm on Tuesdays from 14 to 15 h, 500 ppm otherwise.
Fixture WeekFixture() {
  Fixture f;
  f.logger = "Lab-7";
  f.interval = 600;
  for (int64_t i = 0; i < 8 * 144; ++i) {
    const int64_t local = kStart + i * 600 + 9 * 3600;
    const int64_t weekday = (local / 86400 + 4) % 7;  // 0 Sunday
    const int64_t hour = local % 86400 / 3600;
    f.co2.push_back(weekday == 2 && hour == 14 ? 1800 : 500);
    f.temperature.push_back(1200);
    f.humidity.push_back(1500);
  }
  return f;
}

QString Cell(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

class GraphReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    qputenv("TZ", kJapan);
    tzset();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed: scripts/install-deps.sh installs it");
    QVERIFY(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("Lab-7_20231115.thc"));
    QVERIFY(WriteFixture(path_, ReportFixture()));
  }

  void panelFollowsTheVisibleRange() {
    const Fixture f = ReportFixture();
    GraphWindow window;
    window.show();
    StatisticsPanel* panel = window.statisticsPanel();
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->table()->columnCount(), 0);
    QCOMPARE(panel->table()->accessibleName(), QStringLiteral("表示範囲の統計"));
    QVERIFY(!panel->accessibleName().isEmpty());
    QCOMPARE(window.OpenFiles({path_}), 1);

    const QTableWidget* table = panel->table();
    QCOMPARE(table->columnCount(), 3);
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(table->verticalHeaderItem(4)->text(), QStringLiteral("平均"));
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Lab-7: CO2\n[ppm]"));
    // The whole file: hand-worked in the statistics tests.
    QCOMPARE(Cell(table, 0, 0), QStringLiteral("6"));
    QCOMPARE(Cell(table, 1, 0), QStringLiteral("1"));
    QCOMPARE(Cell(table, 4, 0), QStringLiteral("1210.0"));
    QCOMPARE(Cell(table, 6, 0), QStringLiteral("0:02:00"));
    QCOMPARE(Cell(table, 4, 1), QStringLiteral("22.50"));
    QCOMPARE(Cell(table, 6, 2), QStringLiteral("–"));
    QCOMPARE(panel->period()->text(), QStringLiteral("2023/11/15 07:13 – 2023/11/15 07:18"));

    // Zoomed to records 2 to 4: 1600, 1700 and 900 ppm.
    window.chart()->SetTimeRange(Range{RecordMs(f, 2), RecordMs(f, 4)});
    QCOMPARE(Cell(table, 0, 0), QStringLiteral("3"));
    QCOMPARE(Cell(table, 2, 0), QStringLiteral("900"));
    QCOMPARE(Cell(table, 4, 0), QStringLiteral("1400.0"));
    QCOMPARE(Cell(table, 8, 0), QStringLiteral("0:00:00"));
    QCOMPARE(panel->period()->text(), QStringLiteral("2023/11/15 07:15 – 2023/11/15 07:17"));

    // Back to everything, and the panel with it.
    window.chart()->FitAll();
    QCOMPARE(Cell(table, 4, 0), QStringLiteral("1210.0"));

    // Opening another file builds a new chart: the panel still follows.
    const QString second = dir_.filePath(QStringLiteral("second.thc"));
    Fixture other = ReportFixture();
    other.logger = "Lab-8";
    QVERIFY(WriteFixture(second, other));
    QCOMPARE(window.OpenFiles({second}), 1);
    QCOMPARE(table->columnCount(), 6);
    window.chart()->SetTimeRange(Range{RecordMs(f, 2), RecordMs(f, 4)});
    QCOMPARE(Cell(table, 0, 3), QStringLiteral("3"));
  }

  void menuHasReportItems() {
    GraphWindow window;
    QStringList texts;
    QList<QAction*> items;
    for (QAction* menu : window.menuBar()->actions()) {
      if (menu->menu() == nullptr) continue;
      for (QAction* item : menu->menu()->actions()) {
        texts << item->text().remove(QStringLiteral("(&R)")).remove(QStringLiteral("(&D)"));
        items << item;
      }
    }
    QVERIFY2(texts.contains(QStringLiteral("レポート印刷…")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(QStringLiteral("PDF保存…")), qPrintable(texts.join(QLatin1Char('|'))));
    // Nothing to report before a file is open.
    for (QAction* item : items) {
      if (item->text().contains(QStringLiteral("レポート")) || item->text().contains(QStringLiteral("PDF"))) {
        QVERIFY(!item->isEnabled());
      }
    }
    QCOMPARE(window.OpenFiles({path_}), 1);
    for (QAction* item : items) {
      if (item->text().contains(QStringLiteral("レポート")) || item->text().contains(QStringLiteral("PDF"))) {
        QVERIFY(item->isEnabled());
      }
    }
  }

  void windowPdfIsTheVisibleRange() {
    const Fixture f = ReportFixture();
    GraphWindow window;
    window.show();
    QCOMPARE(window.OpenFiles({path_}), 1);
    window.chart()->SetTimeRange(Range{RecordMs(f, 2), RecordMs(f, 4)});
    const QString pdf = dir_.filePath(QStringLiteral("window.pdf"));
    QString error;
    QVERIFY2(window.SavePdf(pdf, &error), qPrintable(error));
    QCOMPARE(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    ExpectText(text, {QStringLiteral("Lab-7"), QStringLiteral("Lab-7_20231115.thc"),
                      QStringLiteral("2023/11/15 07:15 – 2023/11/15 07:17"), QStringLiteral("記録レポート")});
    QCOMPARE(TableRow(text, QStringLiteral("記録数")), QStringList({"3", "3", "3"}));
    QCOMPARE(TableRow(text, QStringLiteral("平均")), QStringList({"1400.0", "22.50", "48.00"}));

    // A folder that does not exist: a clear message, no file.
    const QString nowhere = dir_.filePath(QStringLiteral("no-such-folder/report.pdf"));
    QVERIFY(!window.SavePdf(nowhere, &error));
    QVERIFY2(error.contains(QStringLiteral("保存できませんでした")), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
  }

  void printerGetsTheSamePage() {
    GraphWindow window;
    window.show();
    QCOMPARE(window.OpenFiles({path_}), 1);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(ReportPageLayout());
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    QVERIFY(window.PrintReport(printer));
    QCOMPARE(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    ExpectText(text, {QStringLiteral("Lab-7"), QStringLiteral("2023/11/15 07:13 – 2023/11/15 07:18")});
    QCOMPARE(TableRow(text, QStringLiteral("平均")), QStringList({"1210.0", "22.50", "47.50"}));
  }

  void exportPdfHoldsTheTable() {
    const QString pdf = dir_.filePath(QStringLiteral("export.pdf"));
    const ProgramRun run = RunProgram({QStringLiteral("--export-pdf"), pdf, path_});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    ExpectText(text, {QStringLiteral("Lab-7"), QStringLiteral("ロガー"), QStringLiteral("期間"),
                      QStringLiteral("2023/11/15 07:13 – 2023/11/15 07:18"), QStringLiteral("Lab-7: CO2"),
                      QStringLiteral("[ppm]")});
    // The table as worked out by hand (see the statistics tests).
    const std::pair<const char*, QStringList> rows[] = {
        {"記録数", {"6", "6", "6"}},
        {"欠測", {"1", "1", "0"}},
        {"最小", {"400", "15.0", "45.0"}},
        {"最大", {"1700", "30.0", "50.0"}},
        {"平均", {"1210.0", "22.50", "47.50"}},
        {"上限", {"1500", "26.0", "なし"}},
        {"上限超過時間", {"0:02:00", "0:01:00", "–"}},
        {"下限", {"500", "16.0", "なし"}},
        {"下限未満時間", {"0:01:00", "0:01:00", "–"}},
    };
    for (const auto& [title, cells] : rows) {
      const QStringList row = TableRow(text, QString::fromUtf8(title));
      QVERIFY2(row == cells, qPrintable(QStringLiteral("%1: %2 in:\n%3").arg(title, row.join('|'), text)));
    }
  }

  void exportPdfOfSeveralFilesAndToStdout() {
    const QString second = dir_.filePath(QStringLiteral("Lab-9.thc"));
    Fixture other = ReportFixture();
    other.logger = "Lab-9";
    other.co2 = {1000, 1000, 1000, 1000, 1000, 1000};
    QVERIFY(WriteFixture(second, other));
    const ProgramRun run = RunProgram({QStringLiteral("--export-pdf"), QStringLiteral("-"), path_, second});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QVERIFY(run.out.startsWith("%PDF"));
    const QString pdf = dir_.filePath(QStringLiteral("stdout.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(run.out);
    file.close();
    const QString text = PdfText(pdf);
    ExpectText(text, {QStringLiteral("Lab-7_20231115.thc"), QStringLiteral("Lab-9.thc"), QStringLiteral("Lab-9: CO2")});
    // The means of the two CO2 columns come first in their file's columns.
    const QStringList means = TableRow(text, QStringLiteral("平均"));
    QCOMPARE(means.size(), 6);
    QCOMPARE(means[0], QStringLiteral("1210.0"));
    QCOMPARE(means[3], QStringLiteral("1000.0"));
  }

  void exportPdfFailuresLeaveNoFile() {
    // A damaged data file: exit 1 with the reason, and the OUT already
    // there left as it was.
    const QString broken = dir_.filePath(QStringLiteral("broken.thc"));
    QByteArray bytes = ReadBytes(path_);
    bytes.chop(40);
    QVERIFY(WriteBytes(broken, bytes));
    const QString existing = dir_.filePath(QStringLiteral("kept.pdf"));
    QVERIFY(WriteBytes(existing, "old contents"));
    ProgramRun run = RunProgram({QStringLiteral("--export-pdf"), existing, path_, broken});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("broken.thc")), qPrintable(run.errors));
    QCOMPARE(ReadBytes(existing), QByteArray("old contents"));

    // An output that cannot be written.
    const QString nowhere = dir_.filePath(QStringLiteral("no-such-folder/out.pdf"));
    run = RunProgram({QStringLiteral("--export-pdf"), nowhere, path_});
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("out.pdf")), qPrintable(run.errors));
    QVERIFY(!QFile::exists(nowhere));

    // Wrong usage.
    const QStringList wrong[] = {
        {QStringLiteral("--export-pdf"), dir_.filePath(QStringLiteral("x.pdf"))},
        {QStringLiteral("--export-pdf"), dir_.filePath(QStringLiteral("x.pdf")), QStringLiteral("--export-png"),
         dir_.filePath(QStringLiteral("x.png")), path_},
    };
    for (const QStringList& args : wrong) {
      run = RunProgram(args);
      QVERIFY(run.finished);
      QCOMPARE(run.exitCode, 2);
      QVERIFY2(run.errors.contains(QStringLiteral("--export-pdf OUT.pdf FILE...")), qPrintable(run.errors));
    }
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("x.pdf"))));
  }

  void daysAndWeeksInTheWindow() {
    const QString week = dir_.filePath(QStringLiteral("week.thc"));
    QVERIFY(WriteFixture(week, WeekFixture()));
    GraphWindow window;
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.OpenFiles({week}), 1);
    ChartWidget* chart = window.chart();

    // The daily band: one band a local day, from the lowest to the highest
    // value, and no line of every reading meanwhile.
    window.dailyBandAction()->trigger();
    QVERIFY(chart->chart().DailyBandShown());
    const std::vector<DayBand>* bands = chart->chart().Bands(QStringLiteral("Lab-7: CO2"));
    QVERIFY(bands != nullptr);
    QCOMPARE(bands->size(), size_t{9});  // 15th to 23rd November
    int stuffyDays = 0;
    for (const DayBand& day : *bands) {
      QCOMPARE(day.max, day.day.dayOfWeek() == Qt::Tuesday ? 1800.0 : 500.0);
      stuffyDays += day.day.dayOfWeek() == Qt::Tuesday ? 1 : 0;
    }
    QCOMPARE(stuffyDays, 1);
    const DrawnChannel* readings = chart->chart().Drawing(QStringLiteral("Lab-7: CO2"));
    QVERIFY(readings != nullptr && readings->lines.empty() && readings->dots.isEmpty());

    // The heat map: the stuffy hour stands out, the others read 500.
    HeatMapPanel* heatMap = window.heatMapPanel();
    heatMap->show();
    QTRY_COMPARE(heatMap->maps().size(), size_t{1});
    const HeatMap& map = heatMap->maps().front().map;
    QCOMPARE(map.mean[1][14], std::optional<double>(1800));
    QCOMPARE(map.mean[1][13], std::optional<double>(500));
    QCOMPARE(map.mean[3][7], std::optional<double>(500));
    QCOMPARE(map.highest, std::optional<double>(1800));

    // Zoomed in to a day or less, both give way to the readings themselves.
    for (int i = 0; i < 3; ++i) QTest::keyClick(window.chart(), Qt::Key_Plus);
    QVERIFY(chart->VisibleTime().span() < 3 * 86400 * 1000.0);
    QVERIFY(!chart->chart().DailyBandShown());
    QVERIFY(heatMap->maps().empty());
    QVERIFY(!heatMap->message().isEmpty());
    QVERIFY(bands->empty());
    QVERIFY(!readings->lines.empty());
  }

  void daysAndWeeksInTheExports() {
    const QString week = dir_.filePath(QStringLiteral("week.thc"));
    QVERIFY(WriteFixture(week, WeekFixture()));
    // The report of more than three days has a second page.
    const QString pdf = dir_.filePath(QStringLiteral("week.pdf"));
    ProgramRun run = RunProgram({QStringLiteral("--export-pdf"), pdf, week});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    QCOMPARE(PdfPages(pdf), 2);
    ExpectText(PdfText(pdf), {QStringLiteral("日ごとの最小・平均・最大とヒートマップ"), QStringLiteral("Lab-7: CO2"), QStringLiteral("(平均 ppm, 曜日 × 時刻)")});

    // The PNG: the heat map instead of the chart, with the stuffy hour's
    // colour in it; the daily band as another picture of the same size.
    const QString heat = dir_.filePath(QStringLiteral("heat.png"));
    run = RunProgram({QStringLiteral("--export-png"), heat, QStringLiteral("--heat-map"), week});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(run.errors));
    const QImage heatImage(heat);
    QCOMPARE(heatImage.size(), QSize(1200, 700));
    const QRgb stuffy = Co2Color(1800).rgb();
    const QRgb fresh = Co2Color(500).rgb();
    int stuffyPixels = 0;
    int freshPixels = 0;
    for (int y = 0; y < heatImage.height(); ++y) {
      for (int x = 0; x < heatImage.width(); ++x) {
        stuffyPixels += heatImage.pixel(x, y) == stuffy ? 1 : 0;
        freshPixels += heatImage.pixel(x, y) == fresh ? 1 : 0;
      }
    }
    // One cell of 168 against most of the rest.
    QVERIFY2(stuffyPixels > 500 && freshPixels > 100 * stuffyPixels, qPrintable(QString::number(stuffyPixels)));

    const QString plain = dir_.filePath(QStringLiteral("plain.png"));
    const QString banded = dir_.filePath(QStringLiteral("band.png"));
    QCOMPARE(RunProgram({QStringLiteral("--export-png"), plain, week}).exitCode, 0);
    QCOMPARE(RunProgram({QStringLiteral("--export-png"), banded, QStringLiteral("--daily-band"), week}).exitCode, 0);
    QCOMPARE(QImage(banded).size(), QSize(1200, 700));
    QVERIFY(QImage(banded) != QImage(plain));

    // The options belong to the PNG export alone.
    for (const QStringList& args : {QStringList{QStringLiteral("--heat-map"), week},
                                    QStringList{QStringLiteral("--export-pdf"), pdf, QStringLiteral("--daily-band"), week},
                                    QStringList{QStringLiteral("--export-png"), heat, QStringLiteral("--heat-map"),
                                                QStringLiteral("--daily-band"), week}}) {
      run = RunProgram(args);
      QCOMPARE(run.exitCode, 2);
    }
  }

 private:
  QTemporaryDir dir_;
  QString path_;
};

int main(int argc, char** argv) {
  auto home = aq50::test::PrepareQtTestEnvironment();
  // These tests read the Japanese texts; the programs they start take the
  // language from the setting in this environment, not from the locale.
  aq50::AppPrefs::setLanguage(aq50::platform::kLanguageJapanese);
  QApplication app(argc, argv);
  GraphReportTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "graph_report_test.moc"
