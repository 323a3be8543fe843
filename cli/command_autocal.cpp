// aq50ctl autocal: the auto-calibration dialog's sequence for a terminal. It
// stops and restarts the recording (erasing the records held), so nobody
// gets it by accident: it runs only with --yes.
#include "auto_calibration_session.h"
#include "commands.h"
#include "output.h"

namespace aq50::cli {

// Checks the arguments and --yes before it looks for any logger, then settles on one logger and
// hands the whole calibration sequence to AutoCalibrationSession. The result comes back as a
// single value, which is turned into messages and an exit code.
int RunAutocal(Session& session, const AutocalOptions& options) {
  const std::vector<std::string>& args = options.args;
  // The empty test comes first because back() needs an element. The last argument is the switch
  // and a first of two is the ID, so "on" alone passes and an ID alone does not.
  if (args.empty() || args.size() > 2 || (args.back() != "on" && args.back() != "off")) {
    PrintError(QStringLiteral("autocal takes [ID] on|off"));
    return kExitUsage;
  }
  if (!options.yes) {
    PrintError(QStringLiteral("auto-calibration stops the logger's recording, erases the records it holds and "
                              "starts recording again; run again with --yes to go ahead"));
    return kExitUsage;
  }
  const bool on = args.back() == "on";
  std::vector<std::string> ids;
  // Without an ID the list stays empty, and Choose settles which logger is meant.
  if (args.size() == 2) ids.push_back(args.front());
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(ids, false, status);
  if (!chosen) return status;
  const uint32_t id = session.list()[chosen->front()].serial;

  device_settings::AutoCalibrationSession autocal(session.access(), id);
  const device_settings::AutoCalibrationResult result = autocal.SendConfirmed(on);
  // Busy is reported apart from the other failures, with no logger error code.
  if (result.busy) {
    PrintError(QStringLiteral("another action is talking to the loggers"));
    return kExitFailure;
  }
  if (!result.ok()) {
    PrintLoggerError(id, result.code);
    // The two notes are independent: a failed sequence can leave the recording stopped, the
    // buttons unlocked, or both.
    if (!result.restarted) PrintLoggerNote(id, QStringLiteral("the logger may not be recording"));
    if (!result.lockRestored) PrintLoggerNote(id, QStringLiteral("the logger's buttons were left unlocked"));
    return kExitFailure;
  }
  PrintOut(device::LoggerIdText(id) + QStringLiteral(": auto-calibration %1; recording restarted")
                                          .arg(QLatin1String(on ? "on" : "off")));
  PrintOut(QStringLiteral("Now unplug the logger's AC adapter and switch POWER off, then plug it in again and "
                          "switch POWER on."));
  return kExitOk;
}

}  // namespace aq50::cli
