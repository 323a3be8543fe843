// GraphTool under the offscreen platform: the window's chart of one and of
// several files, breaks and limits, a file that cannot be read, zooming and
// panning with keys, wheel and mouse, saving PNG and CSV, files arriving
// through the window link and from a second start of the program, and the
// program's exports without a window.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QMenuBar>
#include <QMenu>
#include <QSet>
#include <QWheelEvent>
#include <future>
#include <tuple>
#include <memory>

#include "app_prefs.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "fixture.h"
#include "forged_file.h"
#include "graph_app.h"
#include "chart_widget.h"
#include "graph_window.h"
#include "heat_map_view.h"
#include "qt_test_env.h"
#include "window_link.h"

using namespace aq50;
using namespace aq50::graph;
using namespace aq50::graph::test;

namespace {

// The waits that use this limit end as soon as their condition holds, so a long limit costs time
// only when something has gone wrong. It also bounds the child processes and the blocking sends.
constexpr int kWaitMs = 20000;  // generous: the machine may be busy

// The defaults describe a failure. A program that never started or had to be killed is returned
// with -1 and CrashExit, so it cannot match an expected exit code of 0, 1 or 2 or an expected
// NormalExit.
struct ProgramResult {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QString errors;
};

// Runs GraphTool to its end (the event loop keeps turning meanwhile, so a
// window in this process can answer it).
ProgramResult RunProgram(const QStringList& args, const QString& folder = QString()) {
  QProcess process;
  // The working folder matters for relative arguments: with "sub" as the folder, a bare file name
  // must be resolved against "sub" and not against the folder of the test.
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(GRAPHTOOL_PATH, args);
  ProgramResult result;
  if (!process.waitForStarted(kWaitMs)) return result;
  QElapsedTimer timer;
  timer.start();
  while (process.state() != QProcess::NotRunning && timer.elapsed() < kWaitMs) QTest::qWait(20);
  // On timeout the child is killed and then waited for, so that it is gone before the QProcess is
  // destroyed. The result keeps its failure defaults, even if the program had already written
  // errors.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exitCode = process.exitCode();
  result.status = process.exitStatus();
  // Only standard error is kept. Tests that need standard output drive their own QProcess.
  result.errors = QString::fromLocal8Bit(process.readAllStandardError());
  return result;
}

// What the chart draws of the channel with that legend label: its lines
// (every reading, or per pixel column) and dots.
const DrawnChannel& Drawn(const ChartWidget* chart, const QString& label) {
  static const DrawnChannel kNothing;
  const DrawnChannel* drawn = chart->chart().Drawing(label);
  return drawn != nullptr ? *drawn : kNothing;
}

// The dashed warning limits of the channel with that legend label.
std::vector<ChartPainter::Limit> LimitsOf(const ChartWidget* chart, const QString& label) {
  std::vector<ChartPainter::Limit> limits;
  for (const ChartPainter::Limit& limit : chart->chart().Limits()) {
    if (limit.label.startsWith(label + QLatin1Char(' '))) limits.push_back(limit);
  }
  return limits;
}

QStringList LegendEntries(const ChartWidget* chart) { return chart->chart().LegendEntries(); }

// How many pixels of the image are near the colour.
int PixelsOf(const QImage& image, const QColor& want) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.red() - want.red()) + std::abs(pixel.green() - want.green()) +
              std::abs(pixel.blue() - want.blue()) < 30) {
        ++count;
      }
    }
  }
  return count;
}

// Returns the first message box on screen, or null when there is none. It cannot tell two boxes
// apart, so a test closes its box before it provokes the next one.
QMessageBox* VisibleMessage() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  }
  return nullptr;
}

// Builds the expected bytes straight from the reader and the CSV writer, without a window or a
// second program. An unreadable file gives an empty array, so comparing with it is meaningful only
// for a fixture that reads well.
QByteArray ProjectCsv(const QString& dataFile) {
  const datafile::ReadResult read = datafile::ReadDataFile(dataFile);
  QByteArray csv;
  if (read.ok()) datafile::CsvFromDataFile(read.file, csv);
  return csv;
}

// A window on screen with the files opened.
struct ShownWindow {
  explicit ShownWindow(const QStringList& files) {
    window.OpenFiles(files);
    // As large as on a desk's screen: the window's first size keeps within
    // the offscreen platform's small screen, and a pixel of a narrow plot
    // spans more time than the wheel test allows.
    window.resize(1100, 680);
    window.show();
    exposed = QTest::qWaitForWindowExposed(&window);
  }
  ChartWidget* chart() const { return window.chart(); }
  QWidget* viewport() const { return window.chart(); }
  // A point of the plot area in the chart widget, by shares of its size.
  QPoint At(double across, double up) const {
    const QRectF area = chart()->chart().PlotArea();
    return QPointF(area.left() + across * area.width(), area.bottom() - up * area.height()).toPoint();
  }
  GraphWindow window;
  bool exposed = false;
};

}  // namespace

class GraphWindowTest : public QObject {
  Q_OBJECT

 private:
  // The name may contain subfolders, as in "a/x.thc", and they are created first. A fixture that
  // cannot be written aborts the whole run: this method must return a path, and the checks after
  // it would mean nothing without the file.
  QString Write(const QString& name, const Fixture& fixture) {
    const QString path = dir_->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WriteFixture(path, fixture)) qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
  }

  std::unique_ptr<QTemporaryDir> dir_;

 private slots:
  void init() { dir_ = std::make_unique<QTemporaryDir>(); }
  void cleanup() {
    // A test that fails halfway may leave its message box open, and VisibleMessage in the next
    // test would then find the wrong one. The boxes are closed before the folder is removed
    // together with its files.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMessageBox*>(widget)) widget->close();
    }
    dir_.reset();
  }

  void opensAFileWithItsChannelsAxesAndTitle() {
    const QString path = Write("Lab-1 data.thc", SteadyFixture(50));
    ShownWindow shown({path});
    QVERIFY(shown.exposed);
    QCOMPARE(shown.window.windowTitle(), QString("GraphTool - Lab-1 data.thc"));
    ChartWidget* chart = shown.chart();
    QTRY_COMPARE(LegendEntries(chart), (QStringList{"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity"}));
    const Fixture f = SteadyFixture(50);
    for (const char* name : {"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity"}) {
      const DrawnChannel& drawn = Drawn(chart, name);
      QVERIFY(!drawn.decimated);
      QCOMPARE(drawn.lines.size(), size_t{1});
      QCOMPARE(drawn.lines.front().size(), 50);
      QCOMPARE(drawn.lines.front().at(0).x(), RecordMs(f, 0));
    }
    QCOMPARE(Drawn(chart, "Lab-1: CO2").lines.front().at(49).y(), 400.0 + 5 * 49);
    QCOMPARE(Drawn(chart, "Lab-1: Temp").lines.front().at(10).y(), 21.0);
    // CO2 dark red on the left, temperature blue and humidity green on the right.
    const QColor co2 = chart->chart().ColorOf("Lab-1: CO2");
    QVERIFY(co2.red() > 2 * co2.green() && co2.red() > 2 * co2.blue() && co2.red() < 200);
    const QColor temperature = chart->chart().ColorOf("Lab-1: Temp");
    QVERIFY(temperature.blue() > temperature.red() && temperature.blue() > temperature.green());
    const QColor humidity = chart->chart().ColorOf("Lab-1: Humidity");
    QVERIFY(humidity.green() > humidity.red() && humidity.green() > humidity.blue());
    QCOMPARE(chart->chart().AxisTitle(Quantity::kCo2), QString("CO2 [ppm]"));
    QVERIFY(chart->chart().AxisOnLeft(Quantity::kCo2));
    QCOMPARE(chart->chart().AxisTitle(Quantity::kTemperature), QString("温度 [°C]"));
    QVERIFY(!chart->chart().AxisOnLeft(Quantity::kTemperature));
    QCOMPARE(chart->chart().AxisTitle(Quantity::kHumidity), QString("湿度 [%RH]"));
    QVERIFY(!chart->chart().AxisOnLeft(Quantity::kHumidity));
    QCOMPARE(chart->VisibleTime(), (Range{RecordMs(f, 0), RecordMs(f, 49)}));
    // Every value lies inside its axis.
    QVERIFY(chart->VisibleValues(Quantity::kCo2)->min <= 400 && chart->VisibleValues(Quantity::kCo2)->max >= 645);
    // The time axis is labelled at round local times.
    QVERIFY(!chart->chart().TimeLabels().empty());
    QVERIFY(chart->chart().Title().contains("Lab-1"));
    // The widget paints the lines in their colours, inside the plot (the
    // temperature's line covers the CO2's: both rise alike).
    const QImage shownImage = chart->grab().toImage();
    const QRect plot = chart->chart().PlotArea().toRect();
    for (const QColor& colour : {temperature, humidity}) {
      QVERIFY(PixelsOf(shownImage.copy(QRect(plot.topLeft() * shownImage.devicePixelRatio(),
                                             plot.size() * shownImage.devicePixelRatio())),
                       colour) > 100);
    }
  }

  void aFullMemoryShowsEveryRecord() {
    // More readings than the plot has pixel columns: each column draws its
    // lowest and highest reading, so every extreme shows and every point
    // drawn is a reading of the file.
    const Fixture f = SteadyFixture(8000);
    const QString path = Write("full.thc", f);
    GraphWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.OpenFiles({path}), 1);
    const double columns = window.chart()->chart().PlotArea().width();
    QVERIFY(columns > 100 && columns < 4000);
    const std::vector<uint16_t>* codes[] = {&f.co2, &f.temperature, &f.humidity};
    const double scale[] = {1, 10, 10};
    const char* names[] = {"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity"};
    for (size_t k = 0; k < 3; ++k) {
      const DrawnChannel* dense = window.chart()->chart().Drawing(names[k]);
      QVERIFY(dense != nullptr && dense->decimated);
      QCOMPARE(dense->lines.size(), size_t{1});
      const QList<QPointF> points = dense->lines.front();
      const auto drawn = static_cast<double>(points.size());
      QVERIFY2(drawn <= 2 * columns + 8 && drawn > columns, qPrintable(QString::number(drawn)));
      double low = 1e9;
      double high = -1e9;
      for (const QPointF& p : points) {
        const double index = (p.x() - RecordMs(f, 0)) / (f.interval * 1000.0);
        QCOMPARE(index, std::floor(index));
        const double recorded = (k == 0 ? (*codes[k])[static_cast<size_t>(index)]
                                        : (*codes[k])[static_cast<size_t>(index)] - 1000) / scale[k];
        QCOMPARE(p.y(), recorded);
        low = std::min(low, p.y());
        high = std::max(high, p.y());
      }
      const auto [lowest, highest] = std::minmax_element(codes[k]->begin(), codes[k]->end());
      QCOMPARE(low, (k == 0 ? *lowest : *lowest - 1000) / scale[k]);
      QCOMPARE(high, (k == 0 ? *highest : *highest - 1000) / scale[k]);
    }
    // Pointing at a reading names it, from the readings themselves.
    const ChartPainter& chart = window.chart()->chart();
    const QPointF top = chart.PositionOf(RecordMs(f, 249), 1645, Quantity::kCo2);
    const QString reading = chart.ReadingNear(top);
    QVERIFY2(reading.startsWith("Lab-1: CO2  ") && reading.endsWith("  1645 ppm"), qPrintable(reading));
    QVERIFY(chart.ReadingNear(chart.PlotArea().topLeft() + QPointF(-20, -20)).isEmpty());
  }

  void anArchiveFolderIsOneTimeline() {
    // Two runs of one logger a day apart, in its archive folder.
    Fixture later = SteadyFixture(30);
    later.start = kStart + 86400;
    const QString first = Write("00A50001/first.thc", SteadyFixture(20));
    Write("00A50001/later.thc", later);
    const QString folder = QFileInfo(first).absolutePath();
    ShownWindow shown({folder});
    QVERIFY(shown.exposed);
    QCOMPARE(shown.window.model().files().size(), size_t{1});
    QVERIFY2(shown.window.windowTitle().startsWith("GraphTool - 00A50001 ("), qPrintable(shown.window.windowTitle()));
    QTRY_COMPARE(LegendEntries(shown.chart()), (QStringList{"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity"}));
    const std::vector<QList<QPointF>>& co2 = Drawn(shown.chart(), "Lab-1: CO2").lines;
    QCOMPARE(co2.size(), size_t{2});  // the day between them is a gap
    QCOMPARE(co2[0].size() + co2[1].size(), 50);
    // The export takes the folder too: one CSV, a header and every reading.
    const QString out = dir_->filePath("archive.csv");
    const ProgramResult run = RunProgram({"--export-csv", out, folder});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(ReadBytes(out).count('\n'), 51);
    QVERIFY(ReadBytes(out).startsWith(datafile::kCsvHeader));
  }

  void linesBreakAtGapsAndLimitsAreDashed() {
    Fixture f;
    f.co2 = {400, 0xF000, 410, 420, 0xF000, 430, 440};
    f.temperature = {1200, 1200, 1200, 1200, 1200, 1200, 1200};
    f.humidity = {0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    f.limits = {kNoCo2Limit, 1000, 1100, 1300, kNoLimit, kNoLimit};
    ShownWindow shown({Write("gaps.thc", f)});
    ChartWidget* chart = shown.chart();

    // CO2: a lone value (a dot) and two runs, one legend entry.
    const DrawnChannel& co2 = Drawn(chart, "Lab-1: CO2");
    QCOMPARE(co2.lines.size(), size_t{2});
    QCOMPARE(co2.lines[0], (QList<QPointF>{{RecordMs(f, 2), 410}, {RecordMs(f, 3), 420}}));
    QCOMPARE(co2.lines[1], (QList<QPointF>{{RecordMs(f, 5), 430}, {RecordMs(f, 6), 440}}));
    QCOMPARE(co2.dots, (QList<QPointF>{{RecordMs(f, 0), 400}}));
    // Humidity has no value at all: listed, nothing drawn.
    QTRY_COMPARE(LegendEntries(chart), (QStringList{"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity"}));
    QVERIFY(Drawn(chart, "Lab-1: Humidity").lines.empty() && Drawn(chart, "Lab-1: Humidity").dots.isEmpty());

    // Limits: CO2 upper only, temperature both, humidity none; dashed, in
    // the channel's colour, across the file's time.
    QCOMPARE(chart->chart().Limits().size(), size_t{3});
    const std::vector<ChartPainter::Limit> co2Limits = LimitsOf(chart, "Lab-1: CO2");
    QCOMPARE(co2Limits.size(), size_t{1});
    QCOMPARE(co2Limits.front().value, 1000.0);
    QCOMPARE(co2Limits.front().time, (Range{RecordMs(f, 0), RecordMs(f, 6)}));
    QCOMPARE(co2Limits.front().color, chart->chart().ColorOf("Lab-1: CO2"));
    QCOMPARE(co2Limits.front().text, QString("上限 1000 ppm"));
    QList<double> temperatureLimits;
    for (const ChartPainter::Limit& limit : LimitsOf(chart, "Lab-1: Temp")) temperatureLimits << limit.value;
    std::sort(temperatureLimits.begin(), temperatureLimits.end());
    QCOMPARE(temperatureLimits, (QList<double>{10.0, 30.0}));
    QVERIFY(LimitsOf(chart, "Lab-1: Humidity").empty());
    // The axes reach the limits.
    QVERIFY(chart->VisibleValues(Quantity::kCo2)->max >= 1000);
    QVERIFY(chart->VisibleValues(Quantity::kTemperature)->min <= 10);

    // Pointing at the dot names its reading; at the limit's line, the limit;
    // in the CO2 gap, away from every line, nothing.
    const ChartPainter& painter = chart->chart();
    const QString dot = painter.ReadingNear(painter.PositionOf(RecordMs(f, 0), 400, Quantity::kCo2) + QPointF(2, 1));
    QVERIFY2(dot.startsWith("Lab-1: CO2  ") && dot.endsWith("  400 ppm"), qPrintable(dot));
    const QString limit = painter.ReadingNear(painter.PositionOf(RecordMs(f, 4), 1000, Quantity::kCo2));
    QCOMPARE(limit, QString("Lab-1: CO2 上限  1000 ppm"));
    const QString none = painter.ReadingNear(painter.PositionOf(RecordMs(f, 4), 25, Quantity::kTemperature));
    QVERIFY2(none.isEmpty(), qPrintable(none));
  }

  void severalFilesEachHaveTheirOwnLines() {
    Fixture b = SteadyFixture(30);
    b.start = kStart + 7200;
    b.logger = "Office-2";
    const QString first = Write("a/x.thc", SteadyFixture(100));
    const QString second = Write("b/y.thc", b);
    ShownWindow shown({first});
    QCOMPARE(shown.window.OpenFiles({second}), 1);
    QCOMPARE(shown.window.windowTitle(), QString("GraphTool - x.thc, y.thc"));
    ChartWidget* chart = shown.chart();
    QTRY_COMPARE(LegendEntries(chart), (QStringList{"Lab-1: CO2", "Lab-1: Temp", "Lab-1: Humidity", "Office-2: CO2",
                                                "Office-2: Temp", "Office-2: Humidity"}));
    QCOMPARE(Drawn(chart, "Office-2: CO2").lines.front().size(), 30);
    // Same hue for a quantity, another shade per file.
    QVERIFY(chart->chart().ColorOf("Office-2: CO2") != chart->chart().ColorOf("Lab-1: CO2"));
    QCOMPARE(chart->chart().ColorOf("Office-2: CO2"), ChartPainter::LineColor(Quantity::kCo2, 1));
    // One time axis over both.
    QCOMPARE(chart->VisibleTime(), (Range{RecordMs(SteadyFixture(1), 0), RecordMs(b, 29)}));
    // Opening a file again replaces it.
    QCOMPARE(shown.window.OpenFiles({first}), 1);
    QCOMPARE(shown.window.model().files().size(), size_t{2});
  }

  void unreadableFileIsReportedAndTheWindowGoesOn() {
    const QString good = Write("good.thc", SteadyFixture(10));
    QByteArray bytes = ReadBytes(good);
    // XOR with a value other than zero always changes the byte, whatever the fixture holds there,
    // so the file is sure to differ from the good one.
    bytes[40] = static_cast<char>(bytes[40] ^ 0x55);
    const QString damaged = dir_->filePath("damaged.thc");
    QVERIFY(WriteBytes(damaged, bytes));
    ShownWindow shown({good});
    // The spy has to exist before the open, since the signal is sent while OpenFiles runs.
    QSignalSpy failed(&shown.window, &GraphWindow::fileFailed);

    QCOMPARE(shown.window.OpenFiles({damaged}), 0);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.front().at(0).toString(), damaged);
    // OpenFiles has already returned and the box is still up, so the report does not block its
    // caller. A box run with its own event loop would hang the test at the call above.
    QMessageBox* box = VisibleMessage();
    QVERIFY(box != nullptr);
    QVERIFY2(box->text().contains(damaged), qPrintable(box->text()));
    QVERIFY2(box->text().contains("壊れています"), qPrintable(box->text()));
    QVERIFY(box->windowModality() != Qt::ApplicationModal);  // the viewer goes on meanwhile
    box->close();

    // What was open stays; the next file opens as usual.
    QCOMPARE(shown.window.windowTitle(), QString("GraphTool - good.thc"));
    QTRY_COMPARE(LegendEntries(shown.chart()).size(), 3);
    QCOMPARE(shown.window.OpenFiles({Write("next.thc", SteadyFixture(5))}), 1);
    QCOMPARE(shown.window.model().files().size(), size_t{2});
  }

  void zoomPanAndFit() {
    ShownWindow shown({Write("zoom.thc", SteadyFixture(121))});
    QVERIFY(shown.exposed);
    ChartWidget* chart = shown.chart();
    const Range fit = chart->VisibleTime();
    QCOMPARE(fit.span(), 120 * 60 * 1000.0);
    const auto centre = [](const Range& r) { return (r.min + r.max) / 2; };

    // +: half the span about the centre; arrows move by a tenth; Home fits.
    QTest::keyClick(shown.window.chart(), Qt::Key_Plus);
    QCOMPARE(chart->VisibleTime().span(), fit.span() / 2);
    QCOMPARE(centre(chart->VisibleTime()), centre(fit));
    const Range zoomed = chart->VisibleTime();
    QTest::keyClick(shown.window.chart(), Qt::Key_Right);
    QCOMPARE(chart->VisibleTime().min, zoomed.min + zoomed.span() / 10);
    const std::optional<Range> co2 = chart->VisibleValues(Quantity::kCo2);
    QTest::keyClick(shown.window.chart(), Qt::Key_Up);
    QVERIFY(chart->VisibleValues(Quantity::kCo2)->min > co2->min);
    QTest::keyClick(shown.window.chart(), Qt::Key_Home);
    QCOMPARE(chart->VisibleTime(), fit);
    QCOMPARE(chart->VisibleValues(Quantity::kCo2), co2);

    // -: zooming out stops at ten times everything.
    for (int i = 0; i < 8; ++i) QTest::keyClick(shown.window.chart(), Qt::Key_Minus);
    QCOMPARE(chart->VisibleTime().span(), fit.span() * 10);
    QTest::keyClick(shown.window.chart(), Qt::Key_Home);

    // The wheel zooms the time about the pointer: the moment under it stays.
    const QPoint pointer = shown.At(0.25, 0.5);
    const double before = fit.min + 0.25 * fit.span();
    QWheelEvent wheel(pointer, shown.viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.viewport(), &wheel);
    const Range wheeled = chart->VisibleTime();
    QVERIFY(std::abs(wheeled.span() - fit.span() * 0.8) < 1);
    QVERIFY(std::abs(wheeled.min + 0.25 * wheeled.span() - before) < 60 * 1000.0 * 0.02);
    QCOMPARE(chart->VisibleValues(Quantity::kCo2), co2);
    // With Ctrl it zooms the values instead.
    QWheelEvent ctrlWheel(pointer, shown.viewport()->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown.viewport(), &ctrlWheel);
    QCOMPARE(chart->VisibleTime(), wheeled);
    QVERIFY(chart->VisibleValues(Quantity::kCo2)->span() < co2->span() * 0.81);
    QTest::keyClick(shown.window.chart(), Qt::Key_Home);

    // A plain click zooms nowhere.
    QTest::mouseClick(shown.viewport(), Qt::LeftButton, {}, shown.At(0.5, 0.5));
    QCOMPARE(chart->VisibleTime(), fit);
    QCOMPARE(chart->VisibleValues(Quantity::kCo2), co2);

    // A rubber band from a quarter to three quarters across zooms into it.
    QTest::mousePress(shown.viewport(), Qt::LeftButton, {}, shown.At(0.25, 0.9));
    QTest::mouseMove(shown.viewport(), shown.At(0.5, 0.5));
    QTest::mouseMove(shown.viewport(), shown.At(0.75, 0.1));
    QTest::mouseRelease(shown.viewport(), Qt::LeftButton, {}, shown.At(0.75, 0.1));
    const Range banded = chart->VisibleTime();
    QVERIFY2(std::abs(banded.span() - fit.span() / 2) < fit.span() * 0.02, qPrintable(QString::number(banded.span())));
    QVERIFY(std::abs(banded.min - (fit.min + fit.span() / 4)) < fit.span() * 0.02);

    // The right button drags the view; releasing it does not zoom out.
    QTest::mousePress(shown.viewport(), Qt::RightButton, {}, shown.At(0.6, 0.5));
    QTest::mouseMove(shown.viewport(), shown.At(0.4, 0.5));
    QTest::mouseRelease(shown.viewport(), Qt::RightButton, {}, shown.At(0.4, 0.5));
    const Range dragged = chart->VisibleTime();
    QVERIFY(std::abs(dragged.span() - banded.span()) < 1);
    QVERIFY2(std::abs(dragged.min - (banded.min + 0.2 * banded.span())) < banded.span() * 0.02,
             qPrintable(QString::number(dragged.min - banded.min)));

    // The menu's fit does what Home does.
    shown.chart()->FitAll();
    QCOMPARE(chart->VisibleTime(), fit);
  }

  void savesCsvPerFileAndPng() {
    Fixture gaps = SteadyFixture(12);
    gaps.co2[3] = 0xF000;
    gaps.humidity[7] = 0xEEEE;
    const QString first = Write("a/x.thc", gaps);
    const QString second = Write("b/x.thc", SteadyFixture(4));

    // One file: the CSV goes exactly where the user said.
    {
      ShownWindow shown({first});
      const QString target = dir_->filePath("chosen.csv");
      QString error;
      QVERIFY2(shown.window.SaveCsv(target, &error), qPrintable(error));
      QCOMPARE(ReadBytes(target), ProjectCsv(first));
      QVERIFY(ReadBytes(target).contains("\n"));
      const QString png = dir_->filePath("view.png");
      QVERIFY(shown.window.SavePng(png));
      QImage image(png);
      QVERIFY(!image.isNull());
      QCOMPARE(image.size(), shown.window.chart()->size() * shown.window.chart()->devicePixelRatio());
    }
    // Several files: one CSV each in the chosen folder, none overwriting another.
    {
      ShownWindow shown({first, second});
      const QString folder = dir_->filePath("csv");
      QVERIFY(QDir().mkpath(folder));
      QString error;
      QVERIFY2(shown.window.SaveCsv(folder, &error), qPrintable(error));
      QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"x (2).csv", "x.csv"}));
      QCOMPARE(ReadBytes(folder + "/x.csv"), ProjectCsv(first));
      QCOMPARE(ReadBytes(folder + "/x (2).csv"), ProjectCsv(second));
      // A folder that cannot be written says so.
      QVERIFY(!shown.window.SaveCsv(dir_->filePath("no/such/folder"), &error));
      QVERIFY(error.contains("no/such/folder"));
    }
  }

  void openMessageThroughTheWindowLink() {
    GraphApp app;
    QCOMPARE(app.StartUp(QString()), GraphApp::Start::kRunning);
    QVERIFY(app.window()->isVisible());
    QCOMPARE(app.window()->objectName(), QString("__Korvell_Corp_-Plotvane-Ver120"));
    // Any characters: a tab, a newline, a backslash and Japanese.
    const QString path = Write("tab\there\nnew\\line データ.thc", SteadyFixture(3));
    // The sender blocks until the answer, so it runs beside the event loop.
    std::future<bool> sent = std::async(std::launch::async, [path] {
      // The path is captured by copy, so the other thread shares no string with this one. The
      // future is declared after the app and so goes first: if a check fails, its destructor waits
      // for the sender while the app still exists.
      return platform::SendToWindow(GraphWindowClass(), platform::kOpenMessage, {path}, kWaitMs);
    });
    // Polling keeps the event loop turning, which the window needs to receive the message. Calling
    // sent.get() first would stop the loop that has to answer it.
    QTRY_COMPARE_WITH_TIMEOUT(app.window()->model().files().size(), size_t{1}, kWaitMs);
    QVERIFY(sent.get());
    QCOMPARE(app.window()->model().files().front().path, path);
    QVERIFY(app.window()->windowTitle().endsWith("データ.thc"));
  }

  void secondStartHandsItsFileOver() {
    GraphApp app;
    QCOMPARE(app.StartUp(QString()), GraphApp::Start::kRunning);
    const QString path = Write("sub/Lab 1 データ.thc", SteadyFixture(3));
    // Given relative to its own folder, handed over as an absolute path.
    const ProgramResult second = RunProgram({"Lab 1 データ.thc"}, dir_->filePath("sub"));
    QCOMPARE(second.status, QProcess::NormalExit);
    QCOMPARE(second.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(app.window()->model().files().size(), size_t{1}, kWaitMs);
    QCOMPARE(app.window()->model().files().front().path, path);
    QCOMPARE(app.window()->windowTitle(), QString("GraphTool - Lab 1 データ.thc"));

    // Without a file it only brings the window forward.
    QSignalSpy activated(app.server(), &platform::WindowServer::activateRequested);
    const ProgramResult third = RunProgram({});
    QCOMPARE(third.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(activated.size(), 1, kWaitMs);
    QCOMPARE(app.window()->model().files().size(), size_t{1});
  }

  void twoProgramsShareOneWindow() {
    const QString first = Write("first.thc", SteadyFixture(3));
    // Here the viewer is a real process and not a GraphApp in this one. If a check fails early,
    // the destructor of QProcess kills it, so it does not linger into the next test.
    QProcess viewer;
    viewer.start(GRAPHTOOL_PATH, {first});
    QVERIFY(viewer.waitForStarted(kWaitMs));
    // A started process does not have its window yet, so the test polls for it. A second program
    // launched too soon could become the viewer itself and never exit.
    QTRY_VERIFY_WITH_TIMEOUT(platform::WindowExists(GraphWindowClass()), kWaitMs);
    const ProgramResult second = RunProgram({Write("second.thc", SteadyFixture(3))});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.status, QProcess::NormalExit);
    QCOMPARE(viewer.state(), QProcess::Running);
    // The viewer's model is out of reach from here, so an answered message stands as proof that it
    // still responds after the second file.
    QVERIFY(platform::SendToWindow(GraphWindowClass(), platform::kActivateMessage, {}, kWaitMs));
    viewer.terminate();
    QVERIFY(viewer.waitForFinished(kWaitMs));
    // The next test starts a viewer under the same window name, so this one waits until the old
    // window can no longer be found.
    QTRY_VERIFY_WITH_TIMEOUT(!platform::WindowExists(GraphWindowClass(), 500), kWaitMs);
  }

  void exportCsvIsTheProjectsCsv() {
    Fixture f = SteadyFixture(6);
    f.co2[1] = 0xF000;
    f.temperature[2] = 0xEEEE;
    const QString data = Write("export.thc", f);
    const QString out = dir_->filePath("out.csv");
    const ProgramResult run = RunProgram({"--export-csv", out, data});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.errors.isEmpty());
    const datafile::ReadResult read = datafile::ReadDataFile(data);
    QVERIFY(read.ok());
    const QString reference = dir_->filePath("reference.csv");
    QVERIFY(datafile::WriteCsvFile(read.file, reference));
    QCOMPARE(ReadBytes(out), ReadBytes(reference));
    // The records as written: a row each, empty cells where no value was recorded.
    const QList<QByteArray> rows = ReadBytes(out).split('\n');
    // Seven line feeds cut the text into eight pieces. The rows are compared by their ends, which
    // leaves out the time at the front.
    QCOMPARE(rows.size(), 8);  // header, six rows, the empty piece after the last LF
    QCOMPARE(rows[0], QByteArray(datafile::kCsvHeader));
    QVERIFY(rows[1].endsWith(",400,20.0,90.0"));
    // Record 1 lost its CO2 and record 2 its temperature, so their cells are empty while the
    // commas stay. The rest follows the fixture: 20.0 + 0.1, 90.0 - 0.2 and 400 + 2 * 5.
    QVERIFY(rows[2].endsWith(",,20.1,89.8"));
    QVERIFY(rows[3].endsWith(",410,,89.6"));
  }

  void exportPngHasTheRequestedSize() {
    // A viewer holding the lock does not stop an export, nor does it get the file.
    GraphApp app;
    QCOMPARE(app.StartUp(QString()), GraphApp::Start::kRunning);
    const QString data = Write("chart.thc", SteadyFixture(300));
    const QString out = dir_->filePath("chart.png");
    const ProgramResult run = RunProgram({"--export-png", out, data});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
    QVERIFY(ReadBytes(out).startsWith("\x89PNG\r\n\x1a\n"));
    const QImage image(out);
    QCOMPARE(image.size(), QSize(kExportWidth, kExportHeight));
    // All three lines are drawn in their colours.
    int counts[3] = {0, 0, 0};
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        for (const Quantity q : kQuantities) {
          const QColor want = ChartPainter::LineColor(q, 0);
          if (std::abs(pixel.red() - want.red()) + std::abs(pixel.green() - want.green()) +
                  std::abs(pixel.blue() - want.blue()) < 30) {
            ++counts[static_cast<size_t>(q)];
          }
        }
      }
    }
    const QString seen = QString("%1 %2 %3").arg(counts[0]).arg(counts[1]).arg(counts[2]);
    for (int count : counts) QVERIFY2(count > 300, qPrintable(seen));
    QCOMPARE(app.window()->model().files().size(), size_t{0});
  }

  // The export draws and encodes the chart a band of rows at a time. The
  // bands together are the chart drawn whole, every row in its place: only
  // the smoothed edges of lines crossing from one band into the next may
  // take another shade.
  void exportPngIsTheChartDrawnWhole() {
    Fixture f = SteadyFixture(8000);
    f.limits = {500, 1500, 1160, 1260, kNoLimit, kNoLimit};
    const QString data = Write("limits.thc", f);
    for (const bool band : {false, true}) {
      const QString out = dir_->filePath(band ? "band.png" : "plain.png");
      const ProgramResult run = RunProgram(band ? QStringList{"--export-png", out, "--daily-band", data}
                                                : QStringList{"--export-png", out, data});
      QCOMPARE(run.exitCode, 0);
      QVERIFY2(run.errors.isEmpty(), qPrintable(run.errors));
      LoadResult load = LoadGraphFile(data);
      QVERIFY(load.ok());
      GraphModel model;
      model.Add(std::move(*load.file));
      const QImage whole = RenderChart(model, QSize(kExportWidth, kExportHeight), band);
      const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
      QCOMPARE(written.size(), whole.size());
      // The picture keeps the resolution of an image drawn whole.
      QCOMPARE(written.dotsPerMeterX(), whole.dotsPerMeterX());
      QCOMPARE(written.dotsPerMeterY(), whole.dotsPerMeterY());
      int shaded = 0;
      int worst = 0;
      for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
          const QRgb a = whole.pixel(x, y);
          const QRgb b = written.pixel(x, y);
          const int difference =
              std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
          if (difference > 0) ++shaded;
          worst = std::max(worst, difference);
        }
      }
      const QString seen = QStringLiteral("%1 pixels differ, by up to %2").arg(shaded).arg(worst);
      QVERIFY2(worst <= 48 && shaded < whole.width() * whole.height() / 20, qPrintable(seen));
    }
  }

  // Several files on the command line open together; --help and --version
  // are answered by the program itself, never handed to the running viewer.
  void severalFilesHelpAndVersion() {
    GraphApp app;
    QCOMPARE(app.StartUp(QString()), GraphApp::Start::kRunning);
    QSignalSpy activated(app.server(), &platform::WindowServer::activateRequested);
    QSignalSpy opened(app.server(), &platform::WindowServer::openFilesRequested);
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--version"}}) {
      QProcess process;
      process.start(GRAPHTOOL_PATH, args);
      // This wait does not turn the event loop, so a request sent to the viewer by mistake would
      // still be unhandled here. The pause after the loop lets it arrive, since otherwise the zero
      // counts would prove nothing.
      QVERIFY(process.waitForFinished(kWaitMs));
      QCOMPARE(process.exitCode(), 0);
      const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
      QVERIFY2(out.startsWith(args.front() == "--version" ? "GraphTool " : "Usage: GraphTool"), qPrintable(out));
    }
    QTest::qWait(200);
    QCOMPARE(activated.size(), 0);
    QCOMPARE(opened.size(), 0);

    const QString a = Write("a.thc", SteadyFixture(3));
    const QString b = Write("b.thc", SteadyFixture(4));
    const ProgramResult run = RunProgram({a, b});
    QCOMPARE(run.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(app.window()->model().files().size(), size_t{2}, kWaitMs);
  }

  // The exports run where no display is: the program picks a platform that
  // needs none by itself, and '-' writes to stdout.
  void exportsNeedNoDisplayAndWriteToStdout() {
    const QString data = Write("plain.thc", SteadyFixture(20));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    const auto run = [&](const QStringList& args) {
      QProcess process;
      process.setProcessEnvironment(env);
      process.start(GRAPHTOOL_PATH, args);
      const bool finished = process.waitForFinished(kWaitMs);
      return std::make_tuple(finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                             process.readAllStandardOutput(), QString::fromLocal8Bit(process.readAllStandardError()));
    };
    const auto [csvCode, csv, csvErrors] = run({"--export-csv", "-", data});
    QCOMPARE(csvCode, 0);
    QCOMPARE(csv, ProjectCsv(data));
    QVERIFY(!QFile::exists("-"));
    const auto [pngCode, png, pngErrors] = run({"--export-png", "-", data});
    QVERIFY2(pngCode == 0, qPrintable(pngErrors));
    QImage image;
    QVERIFY(image.loadFromData(png, "PNG"));
    QCOMPARE(image.size(), QSize(kExportWidth, kExportHeight));
    const QString out = dir_->filePath("file.png");
    const auto [fileCode, nothing, fileErrors] = run({"--export-png", out, data});
    QVERIFY2(fileCode == 0, qPrintable(fileErrors));
    QVERIFY(ReadBytes(out).startsWith("\x89PNG\r\n\x1a\n"));

    // The exports load neither Qt Widgets nor the printing libraries: the
    // window's module stays out (the loader names every library it maps).
    env.insert("LD_DEBUG", "libs");
    for (const QStringList& args : {QStringList{"--export-png", out, data}, QStringList{"--export-pdf", "-", data}}) {
      const auto [code, output, loaded] = run(args);
      QVERIFY2(code == 0, qPrintable(args.front()));
      QVERIFY2(loaded.contains("libQt6Gui.so"), qPrintable(args.front()));
      for (const char* library : {"libQt6Widgets.so", "libQt6PrintSupport.so", "GraphToolWindow"}) {
        QVERIFY2(!loaded.contains(library), qPrintable(args.front() + " loads " + library));
      }
    }
  }

  // The menus: a Help menu with About, and no two commands of one place
  // share a mnemonic (the toolbar shows the File and View commands together).
  // A screen smaller than the window's usual first size (a scale factor of 2
  // on a small screen): the window starts inside it, and with a file, the
  // statistics and the heat map shown it still needs no more than the screen.
  void windowFitsASmallScreen() {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(screen.width() < 1100, "the offscreen platform's screen is 800x600");
    GraphWindow window;
    QVERIFY(window.width() <= screen.width() && window.height() <= screen.height());
    Fixture week = SteadyFixture(8 * 144);
    week.interval = 600;
    QCOMPARE(window.OpenFiles({Write("week.thc", week)}), 1);
    window.heatMapPanel()->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize needed = window.minimumSizeHint().expandedTo(window.minimumSize());
    QVERIFY2(needed.width() <= screen.width() && needed.height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(needed.width()).arg(needed.height())));
  }

  // The menus: a Help menu with About, and no two commands of one place
  // share a mnemonic (the toolbar shows the File and View commands together).
  void menusHaveHelpAndDistinctMnemonics() {
    GraphWindow window;
    QStringList titles;
    for (QAction* menu : window.menuBar()->actions()) titles << menu->text();
    QVERIFY2(titles.contains(QStringLiteral("ヘルプ(&H)")), qPrintable(titles.join(' ')));
    // The mnemonic keys of a row of commands, each command's once.
    const auto keysOf = [](const QList<QAction*>& actions) {
      QStringList keys;
      for (QAction* action : actions) {
        if (action->isSeparator()) continue;
        // For "ヘルプ(&H)" the result is "H". Upper case makes &o and &O clash, as they do on the
        // keyboard. A text without a mnemonic yields a null string, which distinct rejects, so
        // every command must have one.
        const qsizetype at = action->text().indexOf('&');
        keys << (at >= 0 ? action->text().mid(at + 1, 1).toUpper() : QString());
      }
      return keys;
    };
    const auto distinct = [](const QStringList& keys) {
      // The set drops repeats: F, O, F gives a set of 2 against 3 keys and fails.
      return !keys.contains(QString()) && QSet<QString>(keys.begin(), keys.end()).size() == keys.size();
    };
    QMenu* help = nullptr;
    for (QAction* menuAction : window.menuBar()->actions()) {
      if (menuAction->text() == QStringLiteral("ヘルプ(&H)")) help = menuAction->menu();
      // This relies on every entry of the menu bar having a submenu; a plain command placed there
      // would give a null menu.
      const QStringList keys = keysOf(menuAction->menu()->actions());
      QVERIFY2(distinct(keys), qPrintable(menuAction->text() + ": " + keys.join(' ')));
    }
    QVERIFY(distinct(keysOf(window.menuBar()->actions())));
    QToolBar* tools = window.findChild<QToolBar*>();
    QVERIFY(tools != nullptr);
    QVERIFY2(distinct(keysOf(tools->actions())), qPrintable(keysOf(tools->actions()).join(' ')));
    QVERIFY(help != nullptr);
    QCOMPARE(help->actions().size(), 1);
    QCOMPARE(help->actions().front()->text(), QStringLiteral("GraphToolについて(&A)..."));
  }

  void exportErrorsAndWrongUsage() {
    const QString good = Write("good.thc", SteadyFixture(10));
    const QByteArray bytes = ReadBytes(good);
    const QString cut = dir_->filePath("cut.thc");
    QVERIFY(WriteBytes(cut, bytes.left(bytes.size() - 3)));
    QByteArray changed = bytes;
    changed[50] = static_cast<char>(changed[50] ^ 0x10);
    const QString damaged = dir_->filePath("damaged.thc");
    QVERIFY(WriteBytes(damaged, changed));

    struct Case {
      QStringList args;
      int exitCode;
      QStringList said;
    };
    const QString png = dir_->filePath("x.png");
    const QString csv = dir_->filePath("x.csv");
    const Case cases[] = {
        {{"--export-png", png, damaged}, 1, {damaged, "damaged"}},
        {{"--export-csv", csv, cut}, 1, {cut, "truncated"}},
        {{"--export-csv", csv, dir_->filePath("missing.thc")}, 1, {"missing.thc", "Cannot open"}},
        {{"--export-csv", dir_->filePath("no/folder/x.csv"), good}, 1, {"no/folder/x.csv"}},
        {{"--export-png", dir_->filePath("no/folder/x.png"), good}, 1, {"no/folder/x.png"}},
        {{"--export-png", png}, 2, {"usage"}},
        {{"--export-csv"}, 2, {"usage"}},
        {{"--export-png", png, good, good}, 2, {"usage", "one data file"}},
        {{"--export-png", png, "--export-csv", csv, good}, 2, {"usage", "one export at a time"}},
        {{"--frobnicate", good}, 2, {"usage", "frobnicate"}},
    };
    for (const Case& c : cases) {
      const ProgramResult run = RunProgram(c.args);
      QCOMPARE(run.status, QProcess::NormalExit);
      QCOMPARE(run.exitCode, c.exitCode);
      for (const QString& text : c.said) QVERIFY2(run.errors.contains(text), qPrintable(run.errors));
      QVERIFY(!QFile::exists(png) && !QFile::exists(csv));
    }
  }

  // Files whose checksum holds but whose times no calendar shows or whose
  // texts run to 64 KiB: each export ends at once with the reason and writes
  // nothing; the window shows the reason and goes on.
  void hostileFilesAreRefusedWithTheirReason() {
    using aq50::datafile::DataFile;
    using aq50::datafile::test::ForgedFile;
    using aq50::datafile::test::PlainFile;
    const struct {
      const char* name;
      // Plain function pointers suffice, as the lambdas capture nothing. The largest start leaves
      // 30 seconds before a 64-bit count overflows, so adding record times to it could wrap. The
      // case "apart" moves one channel by 10^12 seconds, over 31,000 years, away from the others.
      // 0xFFFF is a text of 65,535 bytes.
      void (*edit)(DataFile&);
      const char* reason;
    } cases[] = {
        {"interval", [](DataFile& f) { for (auto& c : f.channels) c.interval = 0xFFFFFFFF; }, "9999"},
        {"negative-start", [](DataFile& f) { for (auto& c : f.channels) c.start.utcSeconds = INT64_MIN; }, "start"},
        {"largest-start", [](DataFile& f) { for (auto& c : f.channels) c.start.utcSeconds = INT64_MAX - 30; }, "start"},
        {"apart", [](DataFile& f) { f.channels[2].start.utcSeconds += 1000000000000; }, "start"},
        {"long-name", [](DataFile& f) { f.channels[0].machineName = QByteArray(0xFFFF, 'm'); }, "logger name"},
        {"long-unit", [](DataFile& f) { f.channels[1].unit.text = QByteArray(0xFFFF, 'u'); }, "unit"},
    };
    const QString png = dir_->filePath("x.png");
    const QString csv = dir_->filePath("x.csv");
    // One window serves all the cases, so each refusal must leave it able to handle the next file.
    ShownWindow shown({});
    for (const auto& c : cases) {
      // A new file is built for each case, so that one edit does not carry over and supply the
      // reason for the next.
      DataFile data = PlainFile(8000);
      c.edit(data);
      const QString path = dir_->filePath(QStringLiteral("%1.thc").arg(QLatin1String(c.name)));
      QVERIFY(WriteBytes(path, ForgedFile(data)));
      for (const QString& option : {QStringLiteral("--export-png"), QStringLiteral("--export-csv")}) {
        const ProgramResult run = RunProgram({option, option.endsWith("png") ? png : csv, path});
        QCOMPARE(run.status, QProcess::NormalExit);
        QVERIFY2(run.exitCode == 1, c.name);
        QVERIFY2(run.errors.contains(path) && run.errors.contains(QLatin1String(c.reason)), qPrintable(run.errors));
        QVERIFY(!QFile::exists(png) && !QFile::exists(csv));
      }
      QCOMPARE(shown.window.OpenFiles({path}), 0);
      QMessageBox* box = VisibleMessage();
      QVERIFY(box != nullptr);
      QVERIFY2(box->text().contains(path) && box->text().contains(QLatin1String(c.reason)), qPrintable(box->text()));
      // Without this, the next round could find the old box and check its text against the wrong
      // file.
      box->close();
      QVERIFY(shown.window.model().empty());
    }
  }
};

int main(int argc, char** argv) {
  // The programs started from here find each other's windows in the runtime
  // folder of this environment.
  auto home = aq50::test::PrepareQtTestEnvironment();
  // These tests read the Japanese texts; the programs they start take the
  // language from the setting in this environment, not from the locale.
  aq50::AppPrefs::setLanguage(aq50::platform::kLanguageJapanese);
  QApplication app(argc, argv);
  GraphWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "graph_window_test.moc"
