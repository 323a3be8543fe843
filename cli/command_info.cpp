#include <QDateTime>
#include <array>

#include "KvAq50Com.h"
#include "commands.h"
#include "output.h"
#include "settings_text.h"

namespace aq50::cli {

int RunInfo(Session& session, const std::vector<std::string>& ids) {
  session.FindLoggers();
  int status = kExitOk;
  const auto chosen = session.Choose(ids, false, status);
  if (!chosen) return status;

  device::DeviceAccess& access = session.access();
  QString out;
  for (const size_t index : *chosen) {
    // The channel names are asked of the logger with the command that also
    // sets them, rather than taken from the settings table's copy.
    DeviceEntry entry = session.list()[index];
    LiveFacts live;
    live.batteryVoltage = entry.batteryVoltage;
    live.now = QDateTime::currentSecsSinceEpoch();
    if (!access.AcquireForCommand()) return kExitFailure;
    uint16_t held = 0;
    const int32_t rc = access.GetRecNum(entry.serial, &held);
    std::array<char, kChannelNameBytes + 1> names[3] = {};
    const int32_t namesRc = access.GetChName(entry.serial, names[0].data(), names[1].data(), names[2].data());
    access.lock().Release();
    if (namesRc == KVAQ50_OK) {
      entry.ch1Name = names[0];
      entry.ch2Name = names[1];
      entry.ch3Name = names[2];
    }
    if (rc == KVAQ50_OK) {
      live.heldRecords = held;
    } else {
      PrintLoggerError(entry.serial, rc);
      status = kExitFailure;
    }
    if (!out.isEmpty()) out += QLatin1Char('\n');
    out += FormatInfoLines(DescribeLogger(entry, live));
  }
  PrintOut(out);
  return status;
}

}  // namespace aq50::cli
