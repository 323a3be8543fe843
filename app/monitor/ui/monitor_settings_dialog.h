// "現在値モニタ設定": the reading interval and the colours of the monitor's
// value panel. The form behind it checks the entries; on OK the monitor
// takes all of them and stores them.
#pragma once

#include <QColor>
#include <QDialog>
#include <functional>
#include <optional>

#include "monitor_settings_form.h"
#include "user_interface.h"

class QCheckBox;
class QLineEdit;
class QLabel;

namespace aq50::ui {

class MonitorSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // The colour chooser: the standard colour dialog unless a test gives one.
  using ColourChooser = std::function<std::optional<QColor>(const QColor& current)>;

  MonitorSettingsDialog(const monitor::MonitorSettings& settings, UserInterface& ui, QWidget* parent = nullptr);
  void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }

  // The accepted entries; valid after exec() returned Accepted.
  monitor::MonitorSettings result() const { return form_.Result(); }

  void accept() override;

 private:
  void ApplyState();
  void Choose(MonitorPrefs::Colour& colour);
  void TakeEntries();

  monitor::MonitorSettingsForm form_;
  UserInterface& ui_;
  ColourChooser chooser_;
  QLineEdit* interval_;
  QLineEdit* graphCount_;
  QLabel* textSwatch_;
  QLabel* backSwatch_;
  QCheckBox* alerts_;
};

// A stored colour (red in the low byte) as a QColor, and back.
QColor ToQColor(MonitorPrefs::Colour colour);
MonitorPrefs::Colour FromQColor(const QColor& colour);

}  // namespace aq50::ui
