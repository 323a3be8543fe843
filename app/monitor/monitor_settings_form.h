// What the monitor's settings dialog holds while it is open: the interval and
// the graph data count as typed, and the six colours. It checks the entries
// on OK, in the dialog's order, and gives the defaults of "初期値へ".
#pragma once

#include <QString>

#include "monitor_session.h"

namespace aq50::monitor {

class MonitorSettingsForm {
 public:
  // Which entry a refused OK puts the focus on.
  enum class Field { None, Interval, GraphCount };
  struct Check {
    Field field = Field::None;
    Notice message;  // empty when the entries are accepted
    bool ok() const { return field == Field::None; }
  };

  // The most characters the two entries take.
  static constexpr int kIntervalMaxChars = 4;
  static constexpr int kGraphCountMaxChars = 3;

  explicit MonitorSettingsForm(const MonitorSettings& settings);

  QString intervalText;
  QString graphCountText;
  MonitorSettings values;  // colours and the alert switch; its interval and count are ignored

  // "初期値へ": "60", "20" and the six default colours, the background the
  // desktop's button-face colour of now.
  void ResetToDefaults();
  // The interval must be 5 … 3600 seconds (text 2210), the count 1 … 100
  // (text 2211); the first failure is reported.
  Check Validate() const;
  // The entries as settings; call after Validate() accepted them.
  MonitorSettings Result() const;
};

}  // namespace aq50::monitor
