// The application settings dialog's state: the box "Tavlo接続時に、
// アプリケーションを起動する" over the setting WhenConnectExec, the windows'
// language (Language: the locale's, Japanese or English, taken at the next
// start), and what OK does with them. The language is written only when the
// user picked another one, so an entry never written stays missing.
//
// Only WhenConnectExec and Language have a control. The other settings of the dialog's
// group (WhenConnectAQ, ShowDataConnecting, ShowDataIntvl, AppOndoMode,
// DateForm) have nothing the user could change here, so OK leaves their
// stored entries alone: whatever they hold — a value no control could show, a
// 32-bit interval, an entry that is missing — is still there afterwards, and
// a change another program made while the dialog was open is kept.
#pragma once

#include <functional>

namespace aq50 {

// Reaching the resident launcher.
struct LauncherStarter {
  std::function<bool()> isRunning;  // a launcher holds its single-instance lock
  std::function<bool()> start;      // starts one; false when it could not be started
};

class AppSettingsForm {
 public:
  // Reads the box's state from the store: ticked exactly when the launcher
  // would run (WhenConnectExec is 1, or missing).
  explicit AppSettingsForm(LauncherStarter launcher);

  bool startOnConnect() const { return startOnConnect_; }
  void setStartOnConnect(bool on) { startOnConnect_ = on; }
  // platform::kLanguageFromLocale, kLanguageJapanese or kLanguageEnglish.
  int language() const { return language_; }
  void setLanguage(int language) { language_ = language; }

  enum class LauncherAction { None, AlreadyRunning, Started, StartFailed };

  // OK: stores WhenConnectExec as 1 or 0 and, when the box is ticked and no
  // launcher runs, starts one. A failed start is not reported to the user;
  // the result says what happened. Clearing the box does not end a running
  // launcher: it reads the setting only when it starts.
  LauncherAction Accept();

 private:
  LauncherStarter launcher_;
  bool startOnConnect_ = false;
  int storedLanguage_ = 0;
  int language_ = 0;
};

}  // namespace aq50
