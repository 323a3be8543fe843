// The program-wide options of "Settings": what the application settings dialog
// edits, the date format, the temperature unit, the recording start
// confirmation switch and the windows' language.
#pragma once

#include "setting_key.h"
#include "ui_language.h"

namespace aq50 {

class AppPrefs {
 public:
  // The last date format code; a stored code outside 0 … kLastDateForm
  // formats like 0.
  static constexpr int kLastDateForm = 6;
  static qint32 RepairDateForm(qint32 stored, int = 0);
  // The window language (platform::kLanguageFromLocale, kLanguageJapanese,
  // kLanguageEnglish): a stored choice outside them follows the locale.
  static qint32 RepairLanguage(qint32 stored, int = 0);

  template <typename Kind>
  using Key = settings::Key<Kind>;
  using Int32 = settings::Int32;
  using Int16 = settings::Int16;

  // Held for the settings dialog; no other effect.
  static constexpr Key<Int32> kWhenConnectAq{"Settings", "WhenConnectAQ", 0};
  // Non-zero shows the monitor indicator of the status bar.
  static constexpr Key<Int32> kShowDataConnecting{"Settings", "ShowDataConnecting", 0};
  // Seconds; kept and written back, no further effect.
  static constexpr Key<Int16> kShowDataIntvl{"Settings", "ShowDataIntvl", 60};
  // 1: the resident launcher starts the program when a logger is plugged in.
  static constexpr Key<Int32> kWhenConnectExec{"Settings", "WhenConnectExec", 1};
  // Temperature display unit: 0 °C, 1 °F.
  static constexpr Key<Int32> kAppOndoMode{"Settings", "AppOndoMode", 0};
  // Date format code 0 … 6 of the date utilities.
  static constexpr Key<Int32> kDateForm{"Settings", "DateForm", 4, RepairDateForm};
  // 1: do not show the recording start confirmation again.
  static constexpr Key<Int32> kConfirmRecStart{"Settings", "ConfirmRecStart", 0};
  // The language of the windows, taken at the next start of a program.
  static constexpr Key<Int32> kLanguage{"Settings", "Language", platform::kLanguageFromLocale, RepairLanguage};

  static qint32 whenConnectAq() { return kWhenConnectAq.Get(); }
  static void setWhenConnectAq(qint32 value) { kWhenConnectAq.Set(value); }
  static qint32 showDataConnecting() { return kShowDataConnecting.Get(); }
  static void setShowDataConnecting(qint32 value) { kShowDataConnecting.Set(value); }
  static qint16 showDataIntvl() { return kShowDataIntvl.Get(); }
  static void setShowDataIntvl(qint16 value) { kShowDataIntvl.Set(value); }
  static qint32 whenConnectExec() { return kWhenConnectExec.Get(); }
  static void setWhenConnectExec(qint32 value) { kWhenConnectExec.Set(value); }
  // The launcher runs exactly when WhenConnectExec is 1 (missing reads as 1).
  static bool launcherEnabled() { return whenConnectExec() == 1; }
  static void setLauncherEnabled(bool on) { setWhenConnectExec(on ? 1 : 0); }
  static qint32 appOndoMode() { return kAppOndoMode.Get(); }
  static void setAppOndoMode(qint32 value) { kAppOndoMode.Set(value); }
  // Repaired: 0 … kLastDateForm.
  static qint32 dateForm() { return kDateForm.Get(); }
  static void setDateForm(qint32 value) { kDateForm.Set(value); }
  static qint32 confirmRecStart() { return kConfirmRecStart.Get(); }
  static void setConfirmRecStart(qint32 value) { kConfirmRecStart.Set(value); }
  // Repaired: 0 … 2.
  static qint32 language() { return kLanguage.Get(); }
  static void setLanguage(qint32 value) { kLanguage.Set(value); }
};

}  // namespace aq50
