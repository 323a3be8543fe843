// The report of the open files on one A4 page: a title, the logger of each
// file, the period, the chart of that period and the statistics table (see
// graph_statistics.h). The same drawing goes to a printer and into a PDF;
// the menu items "レポート印刷…" and "PDF保存…" and `GraphTool --export-pdf`
// all end here.
#pragma once

#include <QString>
#include <QStringList>

#include "graph_model.h"

#include <QPageLayout>

class QDateTime;
class QIODevice;
class QPagedPaintDevice;

namespace aq50::graph {

// A4 portrait with the report's margins, for a printer and the PDF alike.
QPageLayout ReportPageLayout();

// Draws the report of the model over `visibleMs` onto the device, whose page
// layout must be set (A4); one page.
bool PaintReport(QPagedPaintDevice& device, const GraphModel& model, Range visibleMs, const QDateTime& madeAt);

// Writes the report as an A4 PDF with its fonts embedded. The file is put in
// place only when complete; on failure it is left as it was and *error says
// why.
bool WriteReportPdf(const GraphModel& model, Range visibleMs, const QString& path, QString* error = nullptr);
// The same into a device ("-" on the command line: stdout).
bool WriteReportPdf(const GraphModel& model, Range visibleMs, QIODevice& out);

// GraphTool --export-pdf OUT FILE...: the report of the files, whole
// (OUT "-": stdout). 0 when written, 1 (with the reason on stderr) otherwise.
int ExportPdf(const QStringList& files, const QString& out);

}  // namespace aq50::graph
