/*
 * Lays the report out on a paged device from top to bottom and sends it to a PDF file or stdout.
 * PaintReport does the drawing: a running y, in device dots, moves down the page as texts, chart
 * and table are placed. The device overload of WriteReportPdf puts a QPdfWriter under it, the path
 * overload adds a QSaveFile around that, and ExportPdf loads files into a model and picks between
 * the two. Sizes come from the device's resolution and printable width, so the page layout and
 * resolution must be set before painting begins.
 */
#include "graph_report.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

#include "command_line.h"
#include "chart_painter.h"
#include "graph_calendar.h"
#include "graph_statistics.h"
#include "heat_map_painter.h"
#include "graph_texts.h"

namespace aq50::graph {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMarginMm = 15;
constexpr int kPdfResolution = 300;
// The chart is laid out at this size (as on a screen) and then scaled to the
// page's width, so its texts keep their proportions.
const QSize kChartLayoutSize(1000, 560);
constexpr double kTitlePoints = 15;
constexpr double kTextPoints = 9.5;
constexpr double kTablePoints = 9;
// A factor for the vertical gaps in PaintReport, multiplied there by a count and by the dots per
// millimetre: kGapLines * 4 * mm is 2.4 mm of paper, about 28 dots at 300 dpi.
constexpr double kGapLines = 0.6;
constexpr double kCellPadding = 0.35;  // of a line's height, left and right
const QColor kRuleColor(0x90, 0x90, 0x90);
const QColor kHeaderFill(0xee, 0xee, 0xee);

// The report's font: a Japanese gothic face, so the PDF embeds one that
// holds every character it shows.
QFont ReportFont(double points, bool bold = false) {
  QFont font;
  // The families are tried in order, so the generic sans-serif is the fallback when the named face
  // is not installed.
  font.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("IPAexゴシック"), QStringLiteral("sans-serif")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Draws the chart of the model, its time axis on `visibleMs`, into `target`;
// with `dailyBand` as the band of each day.
void PaintChart(QPainter& painter, const QRectF& target, const GraphModel& model, Range visibleMs,
                bool dailyBand = false) {
  ChartPainter chart;
  chart.SetSize(kChartLayoutSize);
  chart.SetDailyBand(dailyBand);
  chart.Show(model);
  // An empty span is not handed on; the chart then keeps the time range it has after Show.
  if (visibleMs.span() > 0) chart.SetTimeRange(visibleMs);
  painter.save();
  // Translate has to come before scale: the offset is then in device dots and the scale applies to
  // the chart's own coordinates alone. A target 2126 dots wide gives a scale of about 2.13.
  painter.translate(target.topLeft());
  painter.scale(target.width() / kChartLayoutSize.width(), target.height() / kChartLayoutSize.height());
  // Set after the transform, so the clip is in layout coordinates. It keeps the chart from
  // painting over the texts around it, and restore() lifts it again.
  painter.setClipRect(QRectF(QPointF(0, 0), kChartLayoutSize));
  chart.Paint(painter);
  painter.restore();
}

// Draws the table from `top` across `width`; the height it took.
double PaintTable(QPainter& painter, double left, double top, double width, const StatisticsTable& table) {
  const QFont font = ReportFont(kTablePoints);
  const QFont bold = ReportFont(kTablePoints, true);
  painter.setFont(font);
  // Measured for the device painted on: at 300 dpi a 9 point font is 37.5 dots high, and metrics
  // taken for a screen would make the rows far too low.
  const QFontMetricsF metrics(font, painter.device());
  const QFontMetricsF boldMetrics(bold, painter.device());
  const double rowHeight = metrics.height() * 1.6;
  const double padding = metrics.height() * kCellPadding;

  double titleWidth = 0;
  for (const QString& title : table.rowTitles) titleWidth = std::max(titleWidth, boldMetrics.horizontalAdvance(title));
  titleWidth += 2 * padding;
  // At least one column, so that a table without channels does not divide by zero below.
  const auto columns = static_cast<double>(std::max<qsizetype>(table.columnTitles.size(), 1));
  // The row titles take the width their widest text needs and the channels share the rest equally:
  // 2126 dots less 326 for the titles leaves three channels 600 each.
  const double columnWidth = (width - titleWidth) / columns;

  // The column titles may need two lines.
  double headerHeight = rowHeight;
  for (const QString& title : table.columnTitles) {
    const QRectF need = boldMetrics.boundingRect(QRectF(0, 0, columnWidth - 2 * padding, 1e6),
                                                 Qt::AlignCenter | Qt::TextWordWrap, title);
    // The header gets the same slack above and below its text as a row. With a line of 40 dots a
    // row is 64 high, and a title wrapped to two lines needs 80 + 24 = 104.
    headerHeight = std::max(headerHeight, need.height() + rowHeight - metrics.height());
  }

  painter.setPen(QPen(kRuleColor, 0));
  painter.fillRect(QRectF(left, top, width, headerHeight), kHeaderFill);
  painter.setPen(Qt::black);
  painter.setFont(bold);
  for (qsizetype c = 0; c < table.columnTitles.size(); ++c) {
    const QRectF cell(left + titleWidth + static_cast<double>(c) * columnWidth + padding, top,
                      columnWidth - 2 * padding, headerHeight);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextWordWrap, table.columnTitles[c]);
  }
  double y = top + headerHeight;
  for (qsizetype r = 0; r < table.rowTitles.size(); ++r) {
    painter.setFont(bold);
    painter.drawText(QRectF(left + padding, y, titleWidth - padding, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     table.rowTitles[r]);
    painter.setFont(font);
    // Needs one entry in cells for each row title, which TableOf provides.
    const QStringList& row = table.cells[static_cast<size_t>(r)];
    for (qsizetype c = 0; c < row.size(); ++c) {
      const QRectF cell(left + titleWidth + static_cast<double>(c) * columnWidth + padding, y,
                        columnWidth - 2 * padding, rowHeight);
      painter.drawText(cell, Qt::AlignVCenter | Qt::AlignRight, row[c]);
    }
    y += rowHeight;
  }

  // The rules: around the table, under the header, between the rows, and
  // between the columns.
  painter.setPen(QPen(kRuleColor, 0));
  const double bottom = y;
  // The painter has no brush at this point, so this draws an outline and leaves the cells visible.
  painter.drawRect(QRectF(left, top, width, bottom - top));
  // Starts at the header's lower edge and stops short of the bottom, where the frame already has
  // its line.
  for (double rowY = top + headerHeight; rowY < bottom - 1; rowY += rowHeight) {
    painter.drawLine(QPointF(left, rowY), QPointF(left + width, rowY));
  }
  for (qsizetype c = 0; c < table.columnTitles.size(); ++c) {
    const double x = left + titleWidth + static_cast<double>(c) * columnWidth;
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
  }
  return bottom - top;
}

// Goes to stderr, because stdout may be carrying the PDF itself. The text is converted to the
// local encoding for the terminal.
void PrintError(const QString& text) {
  const QByteArray bytes = (QStringLiteral("GraphTool: ") + text + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

// Must run before a painter begins on the writer, as PaintReport reads the width and the dots per
// millimetre that follow from these settings.
void SetUpPdf(QPdfWriter& writer) {
  writer.setResolution(kPdfResolution);
  writer.setPageLayout(ReportPageLayout());
  writer.setTitle(GraphTexts::tr("CO2・温度・湿度 記録レポート"));
  writer.setCreator(QStringLiteral("GraphTool"));
}

}  // namespace

QPageLayout ReportPageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

bool PaintReport(QPagedPaintDevice& device, const GraphModel& model, Range visibleMs, const QDateTime& madeAt) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ReportText text = ReportTextOf(model, visibleMs, madeAt);
  const double width = device.width();
  // Dots per millimetre, about 11.8 at 300 dpi.
  const double mm = device.logicalDpiX() / kMmPerInch;

  double y = 0;
  // Draws one paragraph at y and moves y below it. The height is measured first with the same
  // width, font and wrapping as the drawing uses, so a long file name that wraps pushes down what
  // follows instead of running into it.
  const auto line = [&](const QString& words, const QFont& font) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const QRectF box = metrics.boundingRect(QRectF(0, y, width, 1e6), Qt::TextWordWrap, words);
    painter.drawText(QRectF(0, y, width, box.height()), Qt::TextWordWrap, words);
    y += box.height();
  };
  painter.setPen(Qt::black);
  line(text.title, ReportFont(kTitlePoints, true));
  y += kGapLines * 4 * mm;
  for (const QString& words : text.lines) line(words, ReportFont(kTextPoints));
  y += kGapLines * 4 * mm;

  // Keeps the proportions of the layout size, so PaintChart scales equally both ways: 2126 dots of
  // width give about 1191 of height.
  const double chartHeight = width * kChartLayoutSize.height() / kChartLayoutSize.width();
  PaintChart(painter, QRectF(0, y, width, chartHeight), model, visibleMs);
  y += chartHeight + kGapLines * 6 * mm;

  painter.setPen(Qt::black);
  line(GraphTexts::tr("統計 (%1)").arg(PeriodText(RecordedPart(model, visibleMs))), ReportFont(kTextPoints, true));
  y += kGapLines * 2 * mm;
  PaintTable(painter, 0, y, width, text.table);

  // A range of more than a few days gets a second page: the band of each
  // day and the CO2 heat map by weekday and hour.
  QString why;
  const std::vector<TitledHeatMap> maps = HeatMapsOf(model, visibleMs, &why);
  if (visibleMs.span() > kCalendarViewMinimumMs) {
    if (!device.newPage()) return false;
    // Coordinates start again at the top of the new page; the painter and its settings carry over.
    y = 0;
    painter.setPen(Qt::black);
    line(GraphTexts::tr("日ごとの最小・平均・最大とヒートマップ"), ReportFont(kTitlePoints, true));
    y += kGapLines * 4 * mm;
    line(GraphTexts::tr("期間: %1").arg(PeriodText(RecordedPart(model, visibleMs))), ReportFont(kTextPoints));
    y += kGapLines * 4 * mm;
    PaintChart(painter, QRectF(0, y, width, chartHeight), model, visibleMs, true);
    y += chartHeight + kGapLines * 6 * mm;
    // Allows 0.42 of the page width for each map, but no more than is left on the page. At 2126
    // dots two maps ask for about 1786. The minimum of one keeps some room when there are no maps.
    const double mapsHeight = std::min(device.height() - y, width * 0.42 * static_cast<double>(std::max<size_t>(maps.size(), 1)));
    PaintHeatMaps(painter, QRectF(0, y, width, mapsHeight), maps, why, ReportFont(kTablePoints));
  }
  // Ending the painter completes the document, so a failure here counts as a failed report.
  return painter.end();
}

// The caller opens `out` before the call and keeps it alive; the PDF is complete in it when this
// returns true.
bool WriteReportPdf(const GraphModel& model, Range visibleMs, QIODevice& out) {
  QPdfWriter writer(&out);
  SetUpPdf(writer);
  return PaintReport(writer, model, visibleMs, QDateTime::currentDateTime());
}

bool WriteReportPdf(const GraphModel& model, Range visibleMs, const QString& path, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  // QSaveFile writes to a temporary file and commit() moves it over the target, so commit runs
  // only after the drawing has succeeded.
  if (!WriteReportPdf(model, visibleMs, static_cast<QIODevice&>(file)) || !file.commit()) {
    if (error) *error = file.errorString().isEmpty() ? QStringLiteral("the report could not be drawn") : file.errorString();
    // Discards what was written; a file already at the path keeps its content.
    file.cancelWriting();
    return false;
  }
  return true;
}

int ExportPdf(const QStringList& files, const QString& out) {
  GraphModel model;
  for (LoadResult& load : LoadForView(files)) {
    // The first file that fails to load ends the export, so a report does not silently lack one of
    // the files asked for.
    if (!load.ok()) {
      PrintError(QStringLiteral("%1: %2").arg(load.path, load.detail.isEmpty() ? load.message : load.detail));
      return 1;
    }
    model.Add(std::move(*load.file));
  }
  const std::optional<Range> whole = model.TimeRange();
  const Range range = whole.value_or(Range{});
  if (out == QLatin1String(kStdoutName)) {
    // The whole PDF is made in memory first, so a failure while drawing leaves nothing half
    // written on stdout.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QFile standardOut;
    // The order matters: each step runs only if the one before succeeded. A short write counts as
    // a failure, and the flush brings out late write errors before 0 is returned.
    if (!WriteReportPdf(model, range, buffer) || !standardOut.open(stdout, QIODevice::WriteOnly) ||
        standardOut.write(buffer.data()) != buffer.data().size() || !standardOut.flush()) {
      PrintError(QStringLiteral("the report cannot be written to stdout"));
      return 1;
    }
    return 0;
  }
  QString error;
  if (!WriteReportPdf(model, range, out, &error)) {
    PrintError(QStringLiteral("%1: the report cannot be written: %2").arg(out, error));
    return 1;
  }
  return 0;
}

}  // namespace aq50::graph
