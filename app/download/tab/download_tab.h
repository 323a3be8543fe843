// The download tab ("記録データ吸い上げ "): the download method (all data or
// the last N hours), the buttons, and the status area that shows the logger
// being handled, its file, its progress and the overall progress. It runs the
// download of the selected loggers, started by its button, by the command
// "記録データ吸い上げ" or by logger icons dropped on its status area. The runs
// go through the view's download session; the page shows what the session
// signals and enables its controls from the session's download-running flag.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "download_session.h"
#include "graph_launch.h"
#include "tab_frame.h"

namespace aq50 {
class AppCore;
}
namespace aq50::commands {
class CommandRouter;
}

namespace aq50::ui {

class MainView;

// The read-only file name box: its context menu offers the download commands.
class FileNameBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit FileNameBox(QWidget* parent = nullptr);

 signals:
  void menuRequested(QPoint globalPos);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class DownloadTab : public TabPage {
  Q_OBJECT

 public:
  explicit DownloadTab(QWidget* parent = nullptr);

  // Joins the page to the window: the core's download session and device
  // list, the view's list (no drags during a run), the messages, the
  // commands of its context menu, and the window disabled during a run.
  void Attach(AppCore& core, MainView* view, UserInterface* ui, commands::CommandRouter* router,
              QWidget* mainWindow);
  // Replaces how the graph viewer is reached (tests).
  void SetGraphLaunchHooks(GraphLaunchHooks hooks) { graphHooks_ = std::move(hooks); }
  // The detail dialog; returns true on OK with the new auto-graph and name-way
  // values. Without one, the button does nothing.
  using DetailDialog = std::function<bool(qint32& execGraph, qint32& nameWay)>;
  void SetDetailDialog(DetailDialog dialog) { detailDialog_ = std::move(dialog); }
  // The give-up time of one transfer (tests shorten it).
  void SetGiveUpMs(int ms) { giveUpMs_ = ms; }

  // Button "吸い上げ", the command and a drop: the download of the selected
  // loggers. Ignored while a device poll runs or the download-running flag
  // is up. The run goes on from the event loop once this returns.
  void StartDownload();
  // Logger icons dropped at this point of the page: a download starts (once
  // the drag is over) when the point is on the status area and no download
  // runs. False when the drop is refused.
  bool DropAt(QPoint pagePos);
  // What "吸い上げ中止" does: cancels the running transfer.
  void CancelDownload();
  // Opens the file shown in the file name box in the graph viewer.
  void OpenShownFile();
  // Opens the viewer without a file.
  void OpenViewer();
  // The result of the last run that has ended (tests).
  const DownloadRunResult& lastRun() const { return lastRun_; }

  // Around a search: disabling raises the session's download-running flag,
  // and the controls follow the flag.
  void EnableControls(bool enable) override;

  // Controls, for tests.
  QRadioButton* allData() const { return allData_; }
  QRadioButton* period() const { return period_; }
  QLineEdit* hours() const { return hours_; }
  QPushButton* downloadButton() const { return download_; }
  QGroupBox* statusArea() const { return status_; }
  QLabel* deviceLabel() const { return deviceName_; }
  QLabel* modelLabel() const { return model_; }
  QLineEdit* fileName() const { return fileName_; }
  QProgressBar* progress() const { return progress_; }
  QLabel* progressText() const { return progressText_; }
  QProgressBar* overall() const { return overall_; }
  QLabel* overallText() const { return overallText_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowMenu(QPoint globalPos);
  void LoadSettings();
  bool OverStatusArea(QPoint pagePos) const;
  // Logger icons from the device list, while no download runs.
  bool TakesDrag(const QMimeData* mime) const;
  bool IsDownloadRunning() const { return session_ != nullptr && session_->IsRunning(); }
  // Every enable of the page's controls, from the download-running flag and
  // the download method.
  void ApplyState();

  // What the session signals during a run.
  void StatusReset();
  void RunStarted(int total);
  void LoggerStarted(int number, int total, const DeviceEntry& entry, const QString& path);
  void Progress(int blocksDone, int blocksTotal, int recordsShown, int displayTotal);
  void LoggerFinished(const DeviceEntry& entry, int32_t result);
  void RunEnded();

  AppCore* core_ = nullptr;
  MainView* view_ = nullptr;
  DownloadSession* session_ = nullptr;
  UserInterface* ui_ = nullptr;
  commands::CommandRouter* router_ = nullptr;
  QWidget* mainWindow_ = nullptr;
  GraphLaunchHooks graphHooks_;
  DetailDialog detailDialog_;
  int giveUpMs_ = kDownloadGiveUpMs;
  qint32 execGraph_ = DownloadPrefs::kExecGraph.fallback;
  qint32 nameWay_ = DownloadPrefs::kNameWay.fallback;
  bool shownBefore_ = false;
  DownloadRunResult lastRun_;

  QRadioButton* allData_;
  QRadioButton* period_;
  QLineEdit* hours_;
  QPushButton* download_;
  QPushButton* details_;
  QPushButton* help_;
  QPushButton* cancel_;
  QGroupBox* status_;
  QLabel* deviceName_;
  QLabel* model_;
  FileNameBox* fileName_;
  QProgressBar* progress_;
  QLabel* progressText_;
  QProgressBar* overall_;
  QLabel* overallText_;
};

}  // namespace aq50::ui
