/*
 * Describes the chosen loggers one after another, as blocks of text or as JSON. Each description
 * starts from the logger's entry in the session's list, to which a device command adds the live
 * record count and channel names; the loop waits for that command before it formats anything.
 * Output is gathered and printed after the loop, so a command that could not start ends the run
 * with no description printed.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

#include "KvAq50Com.h"
#include "commands.h"
#include "outcome_wait.h"
#include "output.h"
#include "settings_text.h"

namespace aq50::cli {

// Only blanks are replaced and other characters stay: "Channel 1" becomes "channel_1".
QString JsonKey(const QString& infoKey) {
  QString key = infoKey.toLower();
  key.replace(QLatin1Char(' '), QLatin1Char('_'));
  return key;
}

int RunInfo(Session& session, const std::vector<std::string>& ids, bool json) {
  session.TakesAll(false);
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(ids, false, status);
  if (!chosen) return status;

  device::DeviceAccess& access = session.access();
  QString out;
  QJsonArray objects;
  for (const size_t index : *chosen) {
    // The channel names are asked of the logger with the command that also
    // sets them, rather than taken from the settings table's copy.
    DeviceEntry entry = session.list()[index];
    LiveFacts live;
    live.batteryVoltage = entry.batteryVoltage;
    live.now = QDateTime::currentSecsSinceEpoch();
    uint16_t held = 0;
    int32_t rc = KVAQ50_OK;
    std::array<char, kChannelNameBytes + 1> names[3] = {};
    int32_t namesRc = KVAQ50_OK;
    bool ran = false;
    // The two functions handed to RunCommand write into this pass's locals by reference, so the
    // pass must not end before Wait() returns.
    OutcomeWait reading;
    access.RunCommand(
        [&access, &entry, &held, &rc, &names, &namesRc] {
          rc = access.GetRecNum(entry.serial, &held);
          namesRc = access.GetChName(entry.serial, names[0].data(), names[1].data(), names[2].data());
        },
        nullptr,
        [&ran, &reading](bool started) {
          ran = started;
          reading.Arrived();
        });
    reading.Wait();
    if (!ran) return kExitFailure;
    // When the name query fails, the entry keeps the names it came with and the exit status is
    // unaffected.
    if (namesRc == KVAQ50_OK) {
      entry.ch1Name = names[0];
      entry.ch2Name = names[1];
      entry.ch3Name = names[2];
    }
    // A failed count does not drop the logger: it is still described, with heldRecords left unset,
    // and the command ends in failure.
    if (rc == KVAQ50_OK) {
      live.heldRecords = held;
    } else {
      PrintLoggerError(entry.serial, rc);
      status = kExitFailure;
    }
    const std::vector<InfoLine> lines = DescribeLogger(entry, live);
    objects.append(DescribeLoggerJson(entry, live));
    if (!out.isEmpty()) out += QLatin1Char('\n');
    out += FormatInfoLines(lines);
  }
  if (json) {
    // One logger: its object; several: an array of them.
    const QJsonDocument document = objects.size() == 1 ? QJsonDocument(objects.first().toObject())
                                                       : QJsonDocument(objects);
    PrintJson(document);
    return status;
  }
  PrintOut(out);
  return status;
}

}  // namespace aq50::cli
