/*
 * Turns one data file or archive folder into a CSV or a PNG and delivers it to a path or to
 * stdout, reporting through exit codes: 0 when written, 1 after a line on stderr. Both exports
 * load first, then convert, then write, and stop at the first step that fails. The PNG is encoded
 * into memory before the output is touched, so a failed load or encoding leaves an existing target
 * as it was. InstallLanguage stands apart from them and has to run before any text is looked up.
 */
#include "graph_export.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app_prefs.h"
#include "chart_painter.h"
#include "command_line.h"
#include "csv_export.h"
#include "data_file_reader.h"
#include "graph_model.h"
#include "heat_map_painter.h"
#include "png_rows.h"
#include "program_names.h"
#include "save_file.h"

namespace aq50::graph {
namespace {

// zlib's fastest compression level for the PNG: a chart of flat colours
// packs nearly as small at it, and the default level spends more time
// compressing than the chart takes to draw.
constexpr int kPngLevel = 1;
// The chart is drawn and encoded this many rows at a time, so the whole
// picture is never held at once.
constexpr int kBandRows = 100;
constexpr int kHeatMapFontSize = 11;
constexpr double kHeatMapMargin = 24;

// Messages go to stderr only, because stdout may be carrying the exported bytes. The text is
// converted to the local 8-bit encoding.
void PrintError(const QString& text) {
  const QByteArray bytes = (QStringLiteral("GraphTool: ") + text + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

platform::UiLanguage InstallLanguage(QCoreApplication& app) {
  const platform::UiLanguage language = platform::ChooseUiLanguage(AppPrefs::language());
  const QString folder = QCoreApplication::applicationDirPath();
  platform::InstallUiLanguage(app, language, folder,
                              folder + QLatin1Char('/') + QLatin1String(platform::kResourceFileName));
  return language;
}

// A folder is loaded as a timeline and converted in memory by CsvOf, while a single file goes
// through the datafile functions, so a change to the CSV may be needed on both routes.
int ExportCsv(const QString& file, const QString& out) {
  if (QFileInfo(file).isDir()) {
    // An archive folder: its timeline as one CSV, each reading once.
    LoadResult load = LoadArchiveFolder(file);
    QByteArray csv;
    QString error;
    if (!load.ok()) {
      PrintError(QStringLiteral("%1: %2").arg(file, load.detail));
      return 1;
    }
    if (!CsvOf(*load.file, csv, &error)) {
      PrintError(QStringLiteral("%1: %2").arg(file, error));
      return 1;
    }
    QFile standardOut;
    // A short write counts as a failure, and the flush brings out errors that buffering would
    // otherwise hide until after 0 was returned. On the stdout route error stays empty, so the
    // message then ends without a reason.
    const bool written = out == QLatin1String(kStdoutName)
                             ? standardOut.open(stdout, QIODevice::WriteOnly) && standardOut.write(csv) == csv.size() &&
                                   standardOut.flush()
                             : SaveWhole(out, csv, &error);
    if (!written) {
      PrintError(QStringLiteral("%1: the CSV cannot be written %2").arg(out, error));
      return 1;
    }
    return 0;
  }
  const datafile::ReadResult read = datafile::ReadDataFile(file);
  if (!read.ok()) {
    PrintError(QStringLiteral("%1: %2").arg(file, read.errorText));
    return 1;
  }
  QString error;
  if (out == QLatin1String(kStdoutName)) {
    QByteArray csv;
    QFile standardOut;
    // The order matters: the CSV is complete before stdout is opened, so a failed conversion sends
    // nothing down the pipe.
    if (!datafile::CsvFromDataFile(read.file, csv, &error) || !standardOut.open(stdout, QIODevice::WriteOnly) ||
        standardOut.write(csv) != csv.size() || !standardOut.flush()) {
      PrintError(QStringLiteral("%1: the CSV cannot be written to stdout %2").arg(file, error));
      return 1;
    }
    return 0;
  }
  if (!datafile::WriteCsvFile(read.file, out, &error)) {
    PrintError(QStringLiteral("%1: %2").arg(out, error));
    return 1;
  }
  return 0;
}

int ExportPng(const QString& file, const QString& out, bool dailyBand, bool heatMap) {
  // A data file, or an archive folder as its timeline.
  std::vector<LoadResult> loaded = LoadForView({file});
  LoadResult& load = loaded.front();
  if (!load.ok()) {
    PrintError(QStringLiteral("%1: %2").arg(file, load.detail));
    return 1;
  }
  GraphModel model;
  // The file is moved out of load, so load.file must not be read after this.
  model.Add(std::move(*load.file));
  const QSize size(kExportWidth, kExportHeight);
  QByteArray png;
  PngRows rows(size.width(), size.height(), &png, kPngLevel);
  // The heat map is painted into one full image, whereas the chart goes to the encoder in bands.
  if (heatMap) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString why;
    // Without a time range an empty Range is passed, and why goes on to the painter along with the
    // maps.
    const std::vector<TitledHeatMap> maps = HeatMapsOf(model, model.TimeRange().value_or(Range{}), &why);
    QFont font;
    font.setPointSize(kHeatMapFontSize);
    const double margin = kHeatMapMargin;
    PaintHeatMaps(painter, QRectF(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin), maps, why,
                  font);
    // Painting has to be finished before the encoder reads the image's pixels.
    painter.end();
    rows.Write(image);
  } else {
    const ChartPicture picture(model, size, dailyBand);
    QImage band(size.width(), kBandRows, QImage::Format_RGB32);
    for (int top = 0; top < size.height(); top += kBandRows) {
      // The last band shrinks to the rows that remain: 700 rows make seven full bands, while a
      // height of 750 would end with one of 50.
      if (size.height() - top < band.height()) band = QImage(size.width(), size.height() - top, QImage::Format_RGB32);
      picture.Draw(band, top);
      // A failed write only ends the loop; the message comes from the Finish check below.
      if (!rows.Write(band)) break;
    }
  }
  if (!rows.Finish()) {
    PrintError(QStringLiteral("the image cannot be encoded: %1").arg(rows.Error()));
    return 1;
  }
  if (out == QLatin1String(kStdoutName)) {
    QFile standardOut;
    if (!standardOut.open(stdout, QIODevice::WriteOnly) || standardOut.write(png) != png.size() || !standardOut.flush()) {
      PrintError(QStringLiteral("the image cannot be written to stdout"));
      return 1;
    }
    return 0;
  }
  QString error;
  if (!SaveWhole(out, png, &error)) {
    PrintError(QStringLiteral("%1: the image cannot be written: %2").arg(out, error));
    return 1;
  }
  return 0;
}

}  // namespace aq50::graph
