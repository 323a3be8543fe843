/*
 * Builds the main window around one chart and keeps two side panels, the title and the menu
 * actions in step with the loaded model. Files from the open dialogs and from drops meet in
 * OpenFiles, which adds what could be read to the model and then calls Refresh. The chart holds
 * the visible time range: the statistics, the heat map and the PDF and printed reports ask it for
 * that range, and its visibleTimeChanged signal updates both panels. The On... handlers deal with
 * dialogs and messages, while SavePng, SaveCsv and SavePdf do the writing and need no dialog.
 */
#include "graph_window.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "csv_export.h"
#include "chart_widget.h"
#include "graph_report.h"
#include "heat_map_view.h"
#include "statistics_panel.h"

namespace aq50::graph {
namespace {

constexpr int kStatusMessageMs = 6000;
// Zooming in passes this factor and zooming out its reciprocal, 1 / 0.5 = 2.
constexpr double kZoomStep = 0.5;
const QSize kInitialSize(1100, 680);
constexpr double kScreenShare = 0.9;
// The largest part of the window's height the heat map takes when first shown.
constexpr double kHeatMapHeightShare = 0.45;

// The full path with the platform's separators, for texts shown to the user; a relative path is
// resolved against the current folder.
QString Absolute(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

}  // namespace

// The chart and both panels have to exist before BuildMenus, which connects actions to the chart
// and takes over the panels' own toggle actions. The children have this window as their Qt parent,
// which deletes them, so none is freed by hand.
GraphWindow::GraphWindow(QWidget* parent)
    : QMainWindow(parent), chart_(new ChartWidget(this)), pointText_(new QLabel(this)) {
  setWindowTitle(model_.WindowTitle());
  setAcceptDrops(true);
  setCentralWidget(chart_);
  statusBar()->addPermanentWidget(pointText_);
  connect(chart_, &ChartWidget::pointHovered, pointText_, &QLabel::setText);
  statistics_ = new StatisticsPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, statistics_);
  heatMap_ = new HeatMapPanel(this);
  addDockWidget(Qt::BottomDockWidgetArea, heatMap_);
  heatMap_->hide();
  connect(heatMap_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (!visible) return;
    // UpdateHeatMap does nothing while the panel is hidden, so its content may be out of date at
    // this point and is computed afresh on each showing.
    UpdateHeatMap();
    if (heatMapSized_) return;
    // Shown the first time: it takes at most its share of the window's
    // height, so the chart keeps the larger part on a small screen; the
    // user's own size counts from then on.
    heatMapSized_ = true;
    // With a window 680 high the share is 306; the panel gets its own size hint if that is
    // smaller.
    const int share = static_cast<int>(height() * kHeatMapHeightShare);
    resizeDocks({heatMap_}, {std::min(heatMap_->sizeHint().height(), share)}, Qt::Vertical);
  });
  connect(chart_, &ChartWidget::visibleTimeChanged, this, &GraphWindow::UpdateStatistics);
  connect(chart_, &ChartWidget::visibleTimeChanged, this, &GraphWindow::UpdateHeatMap);
  BuildMenus();
  chart_->Show(model_);
  // The first size, no larger than the screen leaves room for (a scale
  // factor of 2 on a small screen); the user resizes from there.
  QSize size = kInitialSize;
  // Width and height are limited separately: an available area of 1280 x 720 allows 1152 x 648, so
  // the window becomes 1100 x 648.
  if (const QScreen* shown = screen()) size = size.boundedTo(shown->availableGeometry().size() * kScreenShare);
  resize(size);
  chart_->setFocus();
}

GraphWindow::~GraphWindow() = default;

// Actions whose state changes later are kept in members; the others stay local and belong to their
// menus. The toolbar reuses the menu's action objects, so text, shortcut and handler are defined
// once.
void GraphWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("ファイル(&F)"));
  QAction* open = file->addAction(tr("開く(&O)..."), this, &GraphWindow::OnOpen);
  open->setShortcut(QKeySequence::Open);
  file->addAction(tr("フォルダを開く(&L)..."), this, &GraphWindow::OnOpenFolder);
  savePng_ = file->addAction(tr("PNG保存(&P)..."), this, &GraphWindow::OnSavePng);
  saveCsv_ = file->addAction(tr("CSV保存(&C)..."), this, &GraphWindow::OnSaveCsv);
  file->addSeparator();
  printReport_ = file->addAction(tr("レポート印刷(&R)…"), this, &GraphWindow::OnPrintReport);
  printReport_->setShortcut(QKeySequence::Print);
  savePdf_ = file->addAction(tr("PDF保存(&D)…"), this, &GraphWindow::OnSavePdf);
  file->addSeparator();
  QAction* close = file->addAction(tr("閉じる(&X)"), this, &QWidget::close);
  close->setShortcut(QKeySequence::Close);

  QMenu* view = menuBar()->addMenu(tr("表示(&V)"));
  QAction* fit = view->addAction(tr("全体表示(&A)"), chart_, &ChartWidget::FitAll);
  fit->setShortcut(Qt::Key_Home);
  QAction* zoomIn = view->addAction(tr("拡大(&I)"), this, [this] {
    chart_->ZoomTime(kZoomStep);
  });
  zoomIn->setShortcut(Qt::Key_Plus);
  // Not (&O): that is Open's, and the toolbar shows both.
  QAction* zoomOut = view->addAction(tr("縮小(&U)"), this, [this] {
    chart_->ZoomTime(1 / kZoomStep);
  });
  zoomOut->setShortcut(Qt::Key_Minus);
  view->addSeparator();
  dailyBand_ = view->addAction(tr("日別バンド(&B)"));
  dailyBand_->setCheckable(true);
  dailyBand_->setToolTip(tr("3 日より長い範囲を日ごとの最小・平均・最大で表示"));
  connect(dailyBand_, &QAction::toggled, chart_, &ChartWidget::SetDailyBand);
  // The dock's own action keeps its check mark in step with the panel, also when the panel is
  // closed by its title bar button.
  QAction* heatMap = heatMap_->toggleViewAction();
  heatMap->setText(tr("ヒートマップ(&M)"));
  view->addAction(heatMap);
  view->addSeparator();
  QAction* panel = statistics_->toggleViewAction();
  panel->setText(tr("統計パネル(&S)"));
  view->addAction(panel);

  QMenu* help = menuBar()->addMenu(tr("ヘルプ(&H)"));
  help->addAction(tr("GraphToolについて(&A)..."), this, [this] {
    QMessageBox::about(this, tr("GraphToolについて"),
                       tr("GraphTool %1\n\nAQ-50 のデータファイル (.thc) のグラフ表示")
                           .arg(QCoreApplication::applicationVersion()));
  });

  QToolBar* tools = addToolBar(tr("ツールバー"));
  tools->setObjectName(QStringLiteral("graphToolBar"));
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools->addAction(open);
  tools->addSeparator();
  tools->addAction(fit);
  tools->addAction(zoomIn);
  tools->addAction(zoomOut);
  // The model is still empty, so there is nothing to save or print; Refresh enables these four
  // once files are open.
  savePng_->setEnabled(false);
  saveCsv_->setEnabled(false);
  printReport_->setEnabled(false);
  savePdf_->setEnabled(false);
}

// Failures do not stop the loop: each is signalled through fileFailed, and the texts are gathered
// into a single message box at the end. The result counts the parts of the timelines, so one
// timeline joined from three files adds 3, not 1.
int GraphWindow::OpenFiles(const QStringList& paths, bool joinLoggers) {
  int opened = 0;
  QStringList problems;
  // Several files of one logger opened together, and an archive folder,
  // show as one timeline.
  std::vector<LoadResult> results = LoadForView(paths, joinLoggers);
  for (LoadResult& result : results) {
    if (!result.ok()) {
      problems << result.message;
      emit fileFailed(Absolute(result.path), result.message);
      continue;
    }
    // A folder whose files were partly unreadable: the rest is shown.
    if (!result.message.isEmpty()) problems << result.message;
    // The path and the number of parts have to be read before the move below, which gives the
    // file's content to the model.
    lastFolder_ = QFileInfo(result.file->path).absolutePath();
    opened += static_cast<int>(result.file->parts.size());
    model_.Add(std::move(*result.file));
  }
  // If nothing could be read, the chart, the title and the panels stay as they were.
  if (opened > 0) Refresh();
  if (!problems.isEmpty()) ShowMessage(problems.join(QStringLiteral("\n\n")));
  return opened;
}

// Brings everything that depends on the model up to date after a change to it. The chart comes
// first, because the statistics and the heat map then ask it for the visible range.
void GraphWindow::Refresh() {
  chart_->Show(model_);
  setWindowTitle(model_.WindowTitle());
  savePng_->setEnabled(!model_.empty());
  saveCsv_->setEnabled(!model_.empty());
  printReport_->setEnabled(!model_.empty());
  savePdf_->setEnabled(!model_.empty());
  // The text describes a point hovered in the chart as it was before, so it must not outlive that
  // chart.
  pointText_->clear();
  UpdateStatistics();
  UpdateHeatMap();
}

// Skips the work while the panel is hidden; the visibilityChanged handler in the constructor
// catches up when it appears. The message stays empty unless HeatMapsOf finds a reason to return
// no maps.
void GraphWindow::UpdateHeatMap() {
  if (!heatMap_->isVisible()) return;
  QString message;
  std::vector<TitledHeatMap> maps = HeatMapsOf(model_, chart_->VisibleTime(), &message);
  heatMap_->ApplyState(std::move(maps), message);
}

// An empty model clears the panel without asking the chart for a range. Otherwise the period text
// is made from the recorded part of the visible range, while the table is computed from the
// visible range itself.
void GraphWindow::UpdateStatistics() {
  if (model_.empty()) {
    statistics_->ApplyState(QString(), StatisticsTable{});
    return;
  }
  const Range visible = chart_->VisibleTime();
  statistics_->ApplyState(PeriodText(RecordedPart(model_, visible)), TableOf(StatisticsOf(model_, visible)));
}

// On failure the reason is wrapped with the full path; on success the caller's error text is left
// untouched.
bool GraphWindow::SavePdf(const QString& path, QString* error) {
  QString why;
  if (WriteReportPdf(model_, chart_->VisibleTime(), path, &why)) return true;
  if (error) *error = tr("%1 に保存できませんでした: %2").arg(Absolute(path), why);
  return false;
}

bool GraphWindow::PrintReport(QPrinter& printer) {
  return PaintReport(printer, model_, chart_->VisibleTime(), QDateTime::currentDateTime());
}

void GraphWindow::OnPrintReport() {
  if (model_.empty()) return;
  QPrinter printer(QPrinter::HighResolution);
  // Set before the dialog opens, so the dialog starts from the report's layout and the user's
  // choices there come after it.
  printer.setPageLayout(ReportPageLayout());
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(tr("レポート印刷"));
  if (dialog.exec() != QDialog::Accepted) return;
  if (PrintReport(printer)) {
    statusBar()->showMessage(tr("レポートを印刷しました"), kStatusMessageMs);
  } else {
    ShowMessage(tr("レポートを印刷できませんでした。"));
  }
}

void GraphWindow::OnSavePdf() {
  if (model_.empty()) return;
  // The first file gives the folder and the name, even with several open. Only the last suffix is
  // replaced: "lab.room2.thc" suggests "lab.room2.pdf".
  const GraphFile& first = model_.files().front();
  const QString suggested = QDir(QFileInfo(first.path).absolutePath()).filePath(
      QFileInfo(first.path).completeBaseName() + QStringLiteral(".pdf"));
  QString path =
      QFileDialog::getSaveFileName(this, tr("PDF保存"), suggested, QStringLiteral("PDF (*.pdf)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  QString error;
  if (SavePdf(path, &error)) {
    statusBar()->showMessage(tr("レポートを保存しました: %1").arg(Absolute(path)), kStatusMessageMs);
  } else {
    ShowMessage(error);
  }
}

// show() alone would leave a minimized window minimized, hence showNormal first. raise() then puts
// it above other windows and activateWindow() asks for the keyboard focus.
void GraphWindow::Activate() {
  if (isMinimized()) showNormal();
  show();
  raise();
  activateWindow();
}

void GraphWindow::ShowMessage(const QString& text) {
  // Not modal: the window keeps taking files from other programs meanwhile.
  auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("GraphTool"), text, QMessageBox::Ok, this);
  // open() returns at once, so the box has to outlive this call; it deletes itself when the user
  // closes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

bool GraphWindow::SavePng(const QString& path, QString* error) {
  // The format is named explicitly, so the path's suffix does not decide it. The picture has the
  // chart widget's current size.
  if (chart_->grab().save(path, "PNG")) return true;
  if (error) *error = tr("%1 に保存できませんでした。").arg(Absolute(path));
  return false;
}

// Writes as many files as it can: a failed one adds a line to the problems and the loop goes on,
// so files may have been written even when the result is false.
bool GraphWindow::SaveCsv(const QString& target, QString* error) {
  const std::vector<GraphFile>& files = model_.files();
  if (files.empty()) return false;
  QStringList targets;
  if (files.size() == 1 && !QFileInfo(target).isDir()) {
    targets << target;
  } else {
    // Also taken for a single file when the target is an existing folder. The loop below relies on
    // one path per file, in the order of the files.
    targets = CsvPathsInFolder(files, target);
  }
  QStringList problems;
  for (size_t i = 0; i < files.size(); ++i) {
    QString why;
    const QString& path = targets[static_cast<qsizetype>(i)];
    if (!WriteCsvOf(files[i], path, &why)) {
      problems << tr("%1 に保存できませんでした: %2").arg(Absolute(path), why);
    }
  }
  // Set on success as well, then to an empty text.
  if (error) *error = problems.join(QLatin1Char('\n'));
  return problems.isEmpty();
}

void GraphWindow::OnOpen() {
  const QStringList paths =
      QFileDialog::getOpenFileNames(this, tr("開く"), lastFolder_,
                                    tr("Tavlo データ (*.thc);;すべてのファイル (*)"));
  // Only this way of opening asks for the files of one logger to be joined; the folder dialog and
  // dropped files use the default.
  if (!paths.isEmpty()) OpenFiles(paths, true);
}

void GraphWindow::OnOpenFolder() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, tr("フォルダを開く (ロガーのアーカイブフォルダ)"), lastFolder_);
  if (!folder.isEmpty()) OpenFiles({folder});
}

void GraphWindow::OnSavePng() {
  if (model_.empty()) return;
  const GraphFile& first = model_.files().front();
  const QString suggested = QDir(QFileInfo(first.path).absolutePath()).filePath(
      QFileInfo(first.path).completeBaseName() + QStringLiteral(".png"));
  QString path = QFileDialog::getSaveFileName(this, tr("PNG保存"), suggested,
                                              tr("PNG 画像 (*.png)"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  QString error;
  if (SavePng(path, &error)) {
    statusBar()->showMessage(tr("保存しました: %1").arg(Absolute(path)), kStatusMessageMs);
  } else {
    ShowMessage(error);
  }
}

// One open file asks for a file name, several ask for a folder. The folder dialog knows nothing of
// the names to be written, so existing files are looked up and confirmed here.
void GraphWindow::OnSaveCsv() {
  const std::vector<GraphFile>& files = model_.files();
  if (files.empty()) return;
  QString target;
  if (files.size() == 1) {
    target = QFileDialog::getSaveFileName(this, tr("CSV保存"),
                                          datafile::CsvPathBeside(files.front().path), QStringLiteral("CSV (*.csv)"));
    if (target.isEmpty()) return;
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".csv");
  } else {
    target = QFileDialog::getExistingDirectory(
        this, tr("CSV保存 (ファイルごとに1つのCSVを保存するフォルダ)"),
        QFileInfo(files.front().path).absolutePath());
    if (target.isEmpty()) return;
    QStringList existing;
    // The same function names the files in SaveCsv, so the names checked here are the ones written
    // there.
    for (const QString& path : CsvPathsInFolder(files, target)) {
      if (QFileInfo::exists(path)) existing << QFileInfo(path).fileName();
    }
    // One answer covers all the listed files, and anything but Yes, closing the box included,
    // leaves before a file is written.
    if (!existing.isEmpty() &&
        QMessageBox::question(this, QStringLiteral("GraphTool"),
                              tr("次のファイルは既にあります。上書きしますか？\n\n%1")
                                  .arg(existing.join(QLatin1Char('\n')))) != QMessageBox::Yes) {
      return;
    }
  }
  QString error;
  if (SaveCsv(target, &error)) {
    statusBar()->showMessage(tr("CSVを保存しました: %1").arg(Absolute(target)), kStatusMessageMs);
  } else {
    ShowMessage(error);
  }
}

// Any URLs are accepted at this stage; whether they are local files is sorted out on the drop.
void GraphWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void GraphWindow::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web addresses and other remote URLs are passed over; a drop with nothing else in it is not
    // accepted.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OpenFiles(paths);
  Activate();
}

}  // namespace aq50::graph
