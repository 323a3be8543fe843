// GraphTool's window: the chart of the open data files, the File menu (open,
// save as PNG, save as CSV, close) and the View menu (fit, zoom). Files
// arrive from the menu, from dropping them on the window, from the command
// line and from other programs through the window link.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "graph_model.h"

class QAction;
class QLabel;
class QPrinter;

namespace aq50::graph {

class ChartWidget;
class HeatMapPanel;
class StatisticsPanel;

class GraphWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit GraphWindow(QWidget* parent = nullptr);
  ~GraphWindow() override;

  // Adds the files to the chart (a file already open is read again) and
  // shows everything. A file that cannot be read is reported in a message
  // box, and through fileFailed, and left out. The number of files opened.
  // A folder shows as its archive's timeline; with `joinLoggers` (the files
  // picked together in the open dialog) the files of one logger show as one.
  int OpenFiles(const QStringList& paths, bool joinLoggers = false);
  // Brings the window to the front.
  void Activate();

  // The chart as it is on screen, as PNG.
  bool SavePng(const QString& path, QString* error = nullptr);
  // One CSV per open file: with one file open and `target` not a folder,
  // `target` itself; otherwise the files named after the data files inside
  // the folder `target`.
  bool SaveCsv(const QString& target, QString* error = nullptr);
  // The report of the visible range (graph_report.h) as an A4 PDF, or on a
  // printer set up by the caller.
  bool SavePdf(const QString& path, QString* error = nullptr);
  bool PrintReport(QPrinter& printer);

  const GraphModel& model() const { return model_; }
  ChartWidget* chart() const { return chart_; }
  StatisticsPanel* statisticsPanel() const { return statistics_; }
  HeatMapPanel* heatMapPanel() const { return heatMap_; }
  QAction* dailyBandAction() const { return dailyBand_; }

 signals:
  void fileFailed(const QString& path, const QString& message);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void Refresh();
  void ShowMessage(const QString& text);
  void OnOpen();
  // A logger's archive folder, as one timeline.
  void OnOpenFolder();
  void OnSavePng();
  void OnSaveCsv();
  void OnPrintReport();
  void OnSavePdf();
  // The side panel shown for the visible range.
  void UpdateStatistics();
  // The heat map of the visible range, while its panel is on show.
  void UpdateHeatMap();

  GraphModel model_;
  ChartWidget* chart_;
  QLabel* pointText_;
  QAction* savePng_ = nullptr;
  QAction* saveCsv_ = nullptr;
  StatisticsPanel* statistics_ = nullptr;
  HeatMapPanel* heatMap_ = nullptr;
  bool heatMapSized_ = false;  // the heat map has had its first size
  QAction* dailyBand_ = nullptr;
  QAction* printReport_ = nullptr;
  QAction* savePdf_ = nullptr;
  QString lastFolder_;
};

}  // namespace aq50::graph
