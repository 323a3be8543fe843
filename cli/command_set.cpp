// aq50ctl set: the device-settings dialogs' rules for a terminal. Names go
// through the same check as the names dialog, the LCD and lock through the
// same per-logger send, the pressure through the same range and read-back.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "KvAq50Com.h"
#include "air_pressure_session.h"
#include "aq50/settings_table.h"
#include "commands.h"
#include "core_messages.h"
#include "lcd_session.h"
#include "names_session.h"
#include "outcome_wait.h"
#include "output.h"
#include "result_text.h"

namespace aq50::cli {
namespace {

using device_settings::LcdChoice;
using device_settings::NameBox;
using device_settings::NameTexts;
using device_settings::SendResult;

// An empty part means the option was not given, and RunSet skips that step. MakePlan returns no
// plan whose parts are all empty.
struct Plan {
  std::optional<NameTexts> names;
  LcdChoice lcd;
  std::optional<int32_t> pressure;
  bool HasLcd() const { return lcd.unit || lcd.display || lcd.locked; }
};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// What one logger took of the plan, for --json.
struct LoggerOutcome {
  uint32_t id = 0;
  std::optional<int32_t> names;  // result of the names, when sent
  std::optional<int32_t> lcd;    // result of the LCD and lock, when sent
  std::optional<int32_t> pressure;
  // Filled once a write has ended with KVAQ50_OK, also when the logger holds another value than
  // the one asked for.
  std::optional<int32_t> pressureHeld;  // the pressure read back
};

// The failures are two parallel lists, ids and codes. With ids {A} and codes {5}, A gives 5 and a
// chosen logger B, not listed, gives KVAQ50_OK. A busy send gives the same busy code for whichever
// logger is asked about.
std::optional<int32_t> CodeOf(const SendResult& result, uint32_t id) {
  if (result.busy) return KVAQ50_ERR_PORT_BUSY;
  for (size_t i = 0; i < result.failures.ids.size(); ++i) {
    if (result.failures.ids[i] == id) return result.failures.codes[i];
  }
  return KVAQ50_OK;
}

// The category covers U+0000 to U+001F and U+007F to U+009F, so tabs and line breaks count as
// well.
bool HasControl(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The options as a plan, or the reason they cannot be one.
std::optional<Plan> MakePlan(const SetOptions& o, QString& error) {
  Plan plan;
  // The flag catches an option given with an empty text, which the text alone could not tell from
  // an option left out.
  const bool channelsGiven = !o.channelNames.empty() || o.channelNamesGiven;
  if (o.nameGiven != channelsGiven) {
    error = QStringLiteral("--name and --channel-names go together: the logger takes the four names at once");
    return std::nullopt;
  }
  if (o.nameGiven) {
    const QStringList channels = Q(o.channelNames).split(QLatin1Char(','));
    // Empty parts are kept by the split: "a,,c" has three and goes on to CheckNames, while an
    // empty text has one and is refused here. A name holding a comma would make a fourth part, so
    // it cannot be given.
    if (channels.size() != 3) {
      error = QStringLiteral("--channel-names takes three names separated by commas (CO2, temperature, humidity)");
      return std::nullopt;
    }
    NameTexts names{Q(o.name), {channels[0], channels[1], channels[2]}};
    // A control character would reach every screen that shows the name.
    if (HasControl(names.device)) {
      error = QStringLiteral("--name: control characters are not allowed in a name");
      return std::nullopt;
    }
    if (HasControl(Q(o.channelNames))) {
      error = QStringLiteral("--channel-names: control characters are not allowed in a name");
      return std::nullopt;
    }
    // The check knows the names by their boxes; the message has to name an option. Any box but the
    // device's belongs to --channel-names.
    if (const auto problem = device_settings::CheckNames(names)) {
      const char* option = problem->box == NameBox::kDevice ? "--name" : "--channel-names";
      error = QStringLiteral("%1: %2").arg(QLatin1String(option), EnglishNotice(problem->message));
      return std::nullopt;
    }
    plan.names = names;
  }
  if (!o.lcdUnit.empty()) {
    if (o.lcdUnit != "c" && o.lcdUnit != "f") {
      error = QStringLiteral("--lcd-unit is c or f");
      return std::nullopt;
    }
    plan.lcd.unit = o.lcdUnit == "f" ? table::kLcdFahrenheit : table::kLcdCelsius;
  }
  if (!o.lcdShow.empty()) {
    if (o.lcdShow == "alternate") {
      plan.lcd.display = table::kLcdAlternate;
    } else if (o.lcdShow == "temperature") {
      plan.lcd.display = table::kLcdTemperatureOnly;
    } else if (o.lcdShow == "humidity") {
      plan.lcd.display = table::kLcdHumidityOnly;
    } else {
      error = QStringLiteral("--lcd-show is alternate, temperature or humidity");
      return std::nullopt;
    }
  }
  if (!o.lock.empty()) {
    if (o.lock != "on" && o.lock != "off") {
      error = QStringLiteral("--lock is on or off");
      return std::nullopt;
    }
    plan.lcd.locked = o.lock == "on";
  }
  if (!o.pressure.empty() || !o.altitude.empty()) {
    // With both texts filled, --pressure is the one used and the altitude is not looked at.
    const bool byAltitude = o.pressure.empty();
    const device_settings::PressureInput in = byAltitude ? device_settings::CheckAltitude(Q(o.altitude))
                                                         : device_settings::CheckPressure(Q(o.pressure));
    if (!in.value) {
      error = QStringLiteral("%1: %2").arg(QLatin1String(byAltitude ? "--altitude" : "--pressure"),
                                           EnglishNotice(in.message));
      return std::nullopt;
    }
    // The helper's pressure may lie outside what the logger holds.
    const device_settings::PressureInput fits =
        byAltitude ? device_settings::CheckPressure(QString::number(*in.value)) : in;
    // Only the altitude way can fail here, as a --pressure value has already passed this same
    // check. That is why the message names --altitude and shows the pressure worked out from it.
    if (!fits.value) {
      error = QStringLiteral("--altitude: %1 hPa: %2").arg(*in.value).arg(EnglishNotice(fits.message));
      return std::nullopt;
    }
    plan.pressure = *in.value;
  }
  // Refused here, an empty plan costs no search for loggers, since RunSet makes the plan before it
  // calls FindLoggers.
  if (!plan.names && !plan.HasLcd() && !plan.pressure) {
    error = QStringLiteral("nothing to set: give --name with --channel-names, --lcd-unit, --lcd-show, --lock, "
                           "--pressure or --altitude");
    return std::nullopt;
  }
  return plan;
}

// One line per logger that took the settings, one error per logger that did
// not; false when any failed.
bool Report(Session& session, const SendResult& result, const QString& what, bool json) {
  if (result.busy) {
    PrintError(QStringLiteral("another action is talking to the loggers"));
    return false;
  }
  for (size_t i = 0; i < result.failures.ids.size(); ++i) {
    PrintLoggerError(result.failures.ids[i], result.failures.codes[i]);
  }
  // The loop goes by the selected marks, so RunSet has to set them before it calls this. Under
  // --json the success lines are left out, as the array reports them; the errors above are printed
  // in both cases.
  for (const DeviceEntry& entry : session.list()) {
    if (entry.selected == 0) continue;
    const auto& failed = result.failures.ids;
    if (std::find(failed.begin(), failed.end(), entry.serial) != failed.end() || json) continue;
    PrintLine(device::LoggerIdText(entry.serial) + QStringLiteral(": ") + what);
  }
  return result.failures.empty();
}

}  // namespace

int RunSet(Session& session, const SetOptions& options) {
  QString error;
  const std::optional<Plan> plan = MakePlan(options, error);
  if (!plan) {
    PrintError(error);
    return kExitUsage;
  }
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(options.ids, options.all, status);
  if (!chosen) return status;
  // Tested before the first send: a command that combines names with a pressure for two loggers is
  // refused whole, rather than after the names were written.
  if (plan->pressure && chosen->size() != 1) {
    PrintError(QStringLiteral("--pressure and --altitude set one logger at a time: name its ID"));
    return kExitUsage;
  }
  DeviceList& list = session.list();
  // The sessions below get the list with its marks and the count side by side. Clearing each mark
  // first keeps an older selection from making the two disagree.
  for (DeviceEntry& entry : list) entry.selected = 0;
  for (size_t index : *chosen) list[index].selected = 1;
  const int count = int(chosen->size());
  device::DeviceAccess& access = session.access();

  std::vector<LoggerOutcome> outcomes;
  // One outcome per chosen logger, in the order of the choice. The optional codes start empty and
  // are filled by the steps that run.
  for (const size_t index : *chosen) outcomes.push_back({list[index].serial});
  bool ok = true;
  if (plan->names) {
    device_settings::NamesSession names(access, list, count);
    SendResult sent;
    OutcomeWait sending;
    // The callback writes into sent and sending by reference. The wait must therefore stay in this
    // block, after the send and before sent is read.
    names.SendQuietly(*plan->names, [&sent, &sending](const SendResult& result) {
      sent = result;
      sending.Arrived();
    });
    sending.Wait();
    for (LoggerOutcome& outcome : outcomes) outcome.names = CodeOf(sent, outcome.id);
    // Report stands to the left of && so that it runs even when ok is already false; the other way
    // round, its lines would be lost after an earlier failure.
    ok = Report(session, sent, QStringLiteral("names set"), options.json) && ok;
  }
  // This step does not depend on the one before: the LCD settings are sent even when the names
  // failed, and each step keeps its own code.
  if (plan->HasLcd()) {
    device_settings::LcdSession lcd(access, list, int((*chosen)[0]), count);
    SendResult sent;
    OutcomeWait sending;
    lcd.SendQuietly(plan->lcd, [&sent, &sending](const SendResult& result) {
      sent = result;
      sending.Arrived();
    });
    sending.Wait();
    for (LoggerOutcome& outcome : outcomes) outcome.lcd = CodeOf(sent, outcome.id);
    ok = Report(session, sent, QStringLiteral("LCD and button lock set"), options.json) && ok;
  }
  if (plan->pressure) {
    // The check above left exactly one chosen logger, so the first index and outcomes.front() mean
    // the same one.
    const uint32_t id = list[(*chosen)[0]].serial;
    device_settings::AirPressureSession pressure(access, id);
    device_settings::PressureResult result;
    OutcomeWait writing;
    pressure.Write(*plan->pressure, [&result, &writing](const device_settings::PressureResult& written) {
      result = written;
      writing.Arrived();
    });
    writing.Wait();
    // A busy result is turned into the port's busy code, so the JSON shows this step as failed
    // like the others.
    outcomes.front().pressure = result.busy ? KVAQ50_ERR_PORT_BUSY : result.code;
    if (!result.busy && result.code == KVAQ50_OK) outcomes.front().pressureHeld = result.readBack;
    if (result.busy) {
      PrintError(QStringLiteral("another action is talking to the loggers"));
      ok = false;
    } else if (result.code != KVAQ50_OK) {
      PrintLoggerError(id, result.code);
      ok = false;
    } else if (result.differs) {
      PrintLoggerNote(id, QStringLiteral("air pressure %1 hPa written, but the logger holds %2 hPa")
                              .arg(*plan->pressure)
                              .arg(result.readBack));
      ok = false;
    } else if (!options.json) {
      PrintLine(device::LoggerIdText(id) + QStringLiteral(": air pressure %1 hPa set").arg(result.readBack));
    }
  }
  if (options.json) {
    // Three answers: null for a step not asked for, true for one that succeeded, false for one
    // that failed.
    const auto step = [](const std::optional<int32_t>& code) {
      return code ? QJsonValue(*code == KVAQ50_OK) : QJsonValue(QJsonValue::Null);
    };
    QJsonArray loggers;
    for (const LoggerOutcome& o : outcomes) {
      // The first failure in the order names, LCD, pressure becomes the logger's result: with
      // names fine, LCD 5 and pressure 7, it is 5.
      int32_t first = KVAQ50_OK;
      for (const auto& code : {o.names, o.lcd, o.pressure}) {
        if (code && *code != KVAQ50_OK && first == KVAQ50_OK) first = *code;
      }
      // A differing read-back has no error code of its own. With 1013 asked and 1012 held, result
      // is KVAQ50_OK and error null, but ok is false and pressure_hpa is 1012.
      const bool pressureDiffers = o.pressureHeld && plan->pressure && *o.pressureHeld != *plan->pressure;
      loggers.append(QJsonObject{
          {QStringLiteral("id"), device::LoggerIdText(o.id)},
          {QStringLiteral("ok"), first == KVAQ50_OK && !pressureDiffers},
          {QStringLiteral("result"), first},
          {QStringLiteral("error"), first == KVAQ50_OK ? QJsonValue(QJsonValue::Null) : QJsonValue(device::ResultCodeText(first))},
          {QStringLiteral("names_set"), step(o.names)},
          {QStringLiteral("lcd_set"), step(o.lcd)},
          {QStringLiteral("pressure_hpa"), o.pressureHeld ? QJsonValue(*o.pressureHeld) : QJsonValue(QJsonValue::Null)},
      });
    }
    PrintJson(QJsonDocument(loggers));
  }
  return ok ? kExitOk : kExitFailure;
}

}  // namespace aq50::cli
