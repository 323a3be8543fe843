// The recording start tab ("記録スタート "): the interval, the start (now or
// reserved at a date and time), one-time or endless with power saving, the
// names box, the clock and the planned end refreshed every second while the
// page is in view, the limit button and the start, stop and receive buttons.
// The page keeps the form and shows it; the recording session (recording_session.h) runs every operation
// and decides every message.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>

#include "limit_form.h"
#include "recording_session.h"
#include "tab_frame.h"

namespace aq50 {
class AppCore;
}
namespace aq50::commands {
class CommandRouter;
}

namespace aq50::ui {

class MainView;

class RecordingTab : public TabPage {
  Q_OBJECT

 public:
  explicit RecordingTab(QWidget* parent = nullptr);
  ~RecordingTab() override;

  // Joins the page to the window: the device list and its access layer, the
  // selection and the polling switch of the view, the messages, and the
  // commands of its context menu.
  void Attach(AppCore& core, MainView* view, UserInterface* ui, commands::CommandRouter* router);

  // The dialogs, replaceable for tests. The confirmation returns nullopt when
  // cancelled, else whether "do not show again" was ticked; the disclaimer
  // whether OK was pressed; the limit dialog the form after OK.
  using ConfirmDialog = std::function<std::optional<bool>()>;
  using DisclaimerDialog = std::function<bool()>;
  using LimitsDialog = std::function<std::optional<recording::LimitForm>(const recording::LimitForm&)>;
  void SetConfirmDialog(ConfirmDialog dialog) { confirm_ = std::move(dialog); }
  void SetDisclaimerDialog(DisclaimerDialog dialog) { disclaimer_ = std::move(dialog); }
  void SetLimitsDialog(LimitsDialog dialog) { limitsDialog_ = std::move(dialog); }

  // The operations as the context menu and the commands run them. Each
  // returns at once; its link calls run in the device queue, and `over` is
  // called once the operation has ended (its messages shown, the page out of
  // the busy state).
  using Over = std::function<void()>;
  void StartRecording(Over over = {});
  void StopRecording(Over over = {});
  void ReceiveSettings(Over over = {});
  // An operation under the command guard: nothing while a download or a scan
  // runs, else with the poll suspended until it is over (the buttons and the
  // menu).
  void RunGuarded(void (RecordingTab::*operation)(Over));
  // Button "上下限値設定...": the disclaimer, then the limit dialog.
  void EditLimits();

  // Busy: the buttons, the tab frame and the cursor, while loggers are talked to.
  void SetBusy(bool busy);
  void EnableControls(bool enable) override;

  // The form as the controls show it, and the form shown.
  recording::RecordingForm ReadForm() const;
  void ShowForm(const recording::RecordingForm& form);
  const recording::LimitSettings& limits() const { return form_.limits; }
  // The clock tick: the clock and the planned end.
  void RefreshClock();
  // The clock ticks only while the page is shown: hidden behind the other
  // tab, or with the window hidden or minimised, nothing wakes the program.
  bool IsClockRunning() const { return clock_.isActive(); }

  // Controls, for tests.
  QComboBox* interval() const { return interval_; }
  QRadioButton* reservedStart() const { return reserved_; }
  QRadioButton* immediateStart() const { return immediate_; }
  QDateEdit* reservedDate() const { return date_; }
  QTimeEdit* reservedTime() const { return time_; }
  QRadioButton* oneTime() const { return oneTime_; }
  QRadioButton* endless() const { return endless_; }
  QRadioButton* powerSavingOff() const { return powerOff_; }
  QRadioButton* powerSavingOn() const { return powerOn_; }
  QCheckBox* setNames() const { return setNames_; }
  QLineEdit* nameEdit(int field) const { return names_[static_cast<size_t>(field)]; }
  QLabel* clockDate() const { return clockDate_; }
  QLabel* clockTime() const { return clockTime_; }
  QLabel* plannedEndDate() const { return endDate_; }
  QLabel* plannedEndTime() const { return endTime_; }
  QPushButton* startButton() const { return start_; }
  QPushButton* stopButton() const { return stop_; }
  QPushButton* receiveButton() const { return receive_; }
  QPushButton* limitsButton() const { return limitsButton_; }
  QWidget* menuArea() const { return menuArea_; }
  QGroupBox* namesGroup() const { return namesGroup_; }
  recording::RecordingSession* session() const { return session_.get(); }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Every enable of the page's controls, from the choices and the busy state.
  void ApplyState();
  void ShowMenu(QPoint globalPos);
  bool OverMenuArea(QPoint pagePos) const;
  void FocusName(recording::NameField field);

  AppCore* core_ = nullptr;
  MainView* view_ = nullptr;
  UserInterface* ui_ = nullptr;
  commands::CommandRouter* router_ = nullptr;
  std::unique_ptr<recording::RecordingSession> session_;
  recording::RecordingForm form_;
  ConfirmDialog confirm_;
  DisclaimerDialog disclaimer_;
  LimitsDialog limitsDialog_;
  bool busy_ = false;
  QTimer clock_;

  QWidget* menuArea_;
  QComboBox* interval_;
  QRadioButton* reserved_;
  QRadioButton* immediate_;
  QDateEdit* date_;
  QTimeEdit* time_;
  QRadioButton* oneTime_;
  QRadioButton* endless_;
  QRadioButton* powerOff_;
  QRadioButton* powerOn_;
  QGroupBox* namesGroup_;
  QCheckBox* setNames_;
  std::array<QLineEdit*, recording::kNameFields> names_{};
  QLabel* clockDate_;
  QLabel* clockTime_;
  QLabel* endDate_;
  QLabel* endTime_;
  QPushButton* start_;
  QPushButton* stop_;
  QPushButton* receive_;
  QPushButton* limitsButton_;
  QPushButton* help_;
};

}  // namespace aq50::ui
