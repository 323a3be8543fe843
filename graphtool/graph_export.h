// GraphTool's exports, which run without a window (and without Qt Widgets):
// the chart as PNG, the data as CSV (the report as PDF is in graph_report.h),
// and the language they speak.
#pragma once

#include <QString>

#include "ui_language.h"

class QCoreApplication;

namespace aq50::graph {

// Installs the language the main program speaks: the Settings/Language
// choice or else the locale, the programs' catalogue beside this program and
// the outside catalogue there over it. Before the first text is looked up.
platform::UiLanguage InstallLanguage(QCoreApplication& app);

// GraphTool --export-csv OUT FILE: the project's CSV of FILE, or of an
// archive folder's timeline (OUT "-": stdout). 0 when written, 1 (with the reason on stderr) otherwise.
int ExportCsv(const QString& file, const QString& out);
// GraphTool --export-png OUT FILE: the chart of FILE at kExportSize (OUT
// "-": stdout).
// With dailyBand the chart shows each day's band; with heatMap the picture
// is the CO2 heat map of the whole file instead.
int ExportPng(const QString& file, const QString& out, bool dailyBand = false, bool heatMap = false);
inline constexpr int kExportWidth = 1200;
inline constexpr int kExportHeight = 700;

}  // namespace aq50::graph
