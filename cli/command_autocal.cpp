// aq50ctl autocal: the auto-calibration dialog's sequence for a terminal. It
// stops and restarts the recording (erasing the records held), so nobody
// gets it by accident: on a terminal it asks, elsewhere it runs only with
// --yes. The restart waits until the user has cycled the logger's power: on a
// terminal each of the two steps waits for Enter.
#include <QJsonDocument>
#include <QJsonObject>

#include "auto_calibration_session.h"
#include "commands.h"
#include "outcome_wait.h"
#include "output.h"
#include "result_text.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::cli {
namespace {

const char kStepOff[] = "Step 1: unplug the logger's AC adapter and switch POWER off.";
const char kStepOn[] = "Step 2: plug the AC adapter in again and switch POWER on; recording then starts again.";

}  // namespace

int RunAutocal(Session& session, const AutocalOptions& options) {
  const std::vector<std::string>& args = options.args;
  if (args.empty() || args.size() > 2 || (args.back() != "on" && args.back() != "off")) {
    PrintError(QStringLiteral("autocal takes [ID] on|off"));
    return kExitUsage;
  }
  const bool interactive = CanAsk();
  if (!options.yes && !interactive) {
    PrintError(QStringLiteral("auto-calibration stops the logger's recording, erases the records it holds and "
                              "starts recording again; run again with --yes to go ahead"));
    return kExitUsage;
  }
  const bool on = args.back() == "on";
  std::vector<std::string> ids;
  if (args.size() == 2) ids.push_back(args.front());
  session.TakesAll(false);
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(ids, false, status);
  if (!chosen) return status;
  const uint32_t id = session.list()[chosen->front()].serial;
  const QString idText = device::LoggerIdText(id);

  if (!options.yes) {
    const std::optional<uint16_t> held = session.HeldRecordsOf(id);
    const QString records = held ? QStringLiteral("erases the %1 records it holds").arg(*held)
                                 : QStringLiteral("erases the records it holds");
    if (!AskYesNo(QStringLiteral("Auto-calibration stops the recording of %1, %2 and starts recording again once "
                                 "you have cycled its power. Go ahead?")
                      .arg(idText, records))) {
      PrintError(QStringLiteral("nothing was sent"));
      return kExitFailure;
    }
  }
  // The two power-cycle steps come in the order the logger needs them; the
  // restart follows the second.
  session.ui().SetMessageHook([interactive](const Notice& notice) {
    const char* step = nullptr;
    if (notice.id == kTextPowerOff) step = kStepOff;
    if (notice.id == kTextPowerOn) step = kStepOn;
    if (step == nullptr) return;
    if (interactive) {
      WaitForEnter(QString::fromUtf8(step));
    } else {
      PrintError(QString::fromUtf8(step));
    }
  });

  device_settings::AutoCalibrationSession autocal(session.access(), id);
  // The prompts come between the sequence's pieces of device work.
  device_settings::AutoCalibrationResult result;
  OutcomeWait sending;
  autocal.SendConfirmed(on, [&result, &sending](const device_settings::AutoCalibrationResult& sent) {
    result = sent;
    sending.Arrived();
  });
  sending.Wait();
  session.ui().SetMessageHook({});
  if (result.busy) {
    PrintError(QStringLiteral("another action is talking to the loggers"));
    return kExitFailure;
  }
  if (options.json) {
    PrintJson(QJsonDocument(QJsonObject{
        {QStringLiteral("id"), idText},
        {QStringLiteral("ok"), result.ok()},
        {QStringLiteral("result"), result.code},
        {QStringLiteral("error"), result.ok() ? QJsonValue(QJsonValue::Null) : QJsonValue(device::ResultCodeText(result.code))},
        {QStringLiteral("auto_calibration"), on ? QStringLiteral("on") : QStringLiteral("off")},
        {QStringLiteral("stopped"), result.stopped},
        {QStringLiteral("switch_written"), result.switchWritten},
        {QStringLiteral("recording"), result.restarted},
        {QStringLiteral("buttons_as_before"), result.lockRestored},
    }));
  }
  if (!result.ok()) {
    PrintLoggerError(id, result.code);
    // What took effect, in the order of the sequence.
    QString state;
    if (!result.stopped) {
      state = QStringLiteral("nothing changed: it records as before and keeps its records");
    } else if (!result.switchWritten) {
      state = QStringLiteral("its recording was stopped and not started again (its records stay); the switch is as before");
    } else if (!result.restarted) {
      state = QStringLiteral("the switch was written; its recording was stopped and not started again (its records stay)");
    } else {
      state = QStringLiteral("the switch was written and it records again (its records were erased)");
    }
    PrintLoggerNote(id, state);
    if (!result.lockRestored) PrintLoggerNote(id, QStringLiteral("the logger's buttons were left unlocked"));
    return kExitFailure;
  }
  if (!options.json) {
    PrintLine(idText + QStringLiteral(": auto-calibration %1; recording restarted").arg(QLatin1String(on ? "on" : "off")));
  }
  return kExitOk;
}

}  // namespace aq50::cli
