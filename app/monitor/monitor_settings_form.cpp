/*
 * Holds the dialog's entries as text and turns them into settings once they pass. The constructor
 * or ResetToDefaults() fills the fields, Validate() names the first refused entry, and Result()
 * merges the parsed numbers into the remaining values. Nothing is stored here; that is left to the
 * caller.
 */
#include "monitor_settings_form.h"

#include <optional>

#include "string_table.h"
#include "text_ids.h"

namespace aq50::monitor {

namespace {

// A whole decimal number, blanks around it allowed; nothing for anything else.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  // " 60 " gives 60; an empty text, "60s" or a number too large for int gives nothing.
  const int value = text.trimmed().toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

bool InRange(const QString& text, int lowest, int highest) {
  const std::optional<int> value = WholeNumber(text);
  // Both limits are allowed, and text that is no number counts as out of range.
  return value && *value >= lowest && *value <= highest;
}

}  // namespace

MonitorSettingsForm::MonitorSettingsForm(const MonitorSettings& settings)
    : intervalText(QString::number(settings.interval)),
      graphCountText(QString::number(settings.viewDataNum)),
      values(settings) {}

void MonitorSettingsForm::ResetToDefaults() {
  const MonitorSettings defaults;
  intervalText = QString::number(defaults.interval);
  graphCountText = QString::number(defaults.viewDataNum);
  // This replaces the alert switch too, not just the colours.
  values = defaults;
  // A missing entry reads as the desktop's button face; so does its default.
  values.backColour = MonitorPrefs::ButtonFaceColour();
}

MonitorSettingsForm::Check MonitorSettingsForm::Validate() const {
  if (!InRange(intervalText, MonitorPrefs::kIntervalLowest, MonitorPrefs::kIntervalHighest)) {
    return {Field::Interval, Notice(kTextMonitorIntervalRange, int(MonitorPrefs::kIntervalLowest),
                                             int(MonitorPrefs::kIntervalHighest))};
  }
  if (!InRange(graphCountText, MonitorPrefs::kViewDataNumLowest, MonitorPrefs::kViewDataNumHighest)) {
    return {Field::GraphCount,
            Notice(kTextMonitorGraphCountRange, int(MonitorPrefs::kViewDataNumLowest),
                        int(MonitorPrefs::kViewDataNumHighest))};
  }
  return {};
}

MonitorSettings MonitorSettingsForm::Result() const {
  MonitorSettings result = values;
  // The 16-bit cast keeps the number only within the validated range, whose highest value 3600
  // fits. The fallback applies to text that is no number, which Validate() refuses.
  result.interval = static_cast<qint16>(WholeNumber(intervalText).value_or(MonitorPrefs::kIntervalLowest));
  result.viewDataNum = static_cast<qint16>(WholeNumber(graphCountText).value_or(MonitorPrefs::kViewDataNumLowest));
  return result;
}

}  // namespace aq50::monitor
