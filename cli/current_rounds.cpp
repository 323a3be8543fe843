#include "current_rounds.h"

#include <QDateTime>

#include "KvAq50Com.h"
#include "settings_text.h"

namespace aq50::cli {
namespace {

// A stale logger is searched for again this soon, not every round.
constexpr std::chrono::seconds kStaleRescan{5};

}  // namespace

SessionRounds::SessionRounds(Session& session, std::chrono::milliseconds rescan)
    : session_(session), rescan_(rescan) {}

bool SessionRounds::Choose(const std::vector<std::string>& selectors, int& exitCode) {
  session_.TakesAll(false);
  Rescan();
  if (selectors.empty()) return true;
  followAll_ = false;
  std::vector<std::string> others;
  for (const std::string& selector : selectors) {
    // An ID is followed even while its logger is not plugged in.
    if (const auto id = ParseLoggerId(selector); id && selector.size() >= 8) {
      followed_.emplace(*id, QString());
    } else {
      others.push_back(selector);
    }
  }
  if (!others.empty()) {
    const auto chosen = session_.Choose(others, false, exitCode);
    if (!chosen) return false;
    for (const size_t index : *chosen) followed_.emplace(session_.list()[index].serial, QString());
  }
  for (const DeviceEntry& entry : session_.list()) {
    if (followed_.count(entry.serial)) followed_[entry.serial] = Printable(entry.DeviceNameText());
  }
  return true;
}

void SessionRounds::Rescan() {
  session_.FindLoggers();
  lastScan_ = Clock::now();
  scanned_ = true;
  connected_.clear();
  for (const DeviceEntry& entry : session_.list()) {
    if (!followAll_ && !followed_.count(entry.serial)) continue;
    followed_[entry.serial] = Printable(entry.DeviceNameText());
    connected_[entry.serial] = true;
  }
}

std::vector<LiveReading> SessionRounds::ReadRound() {
  const Clock::time_point now = Clock::now();
  if (!scanned_ || now - lastScan_ >= rescan_ || (anyStale_ && now - lastScan_ >= kStaleRescan)) Rescan();
  device::DeviceAccess& access = session_.access();
  std::vector<LiveReading> round;
  anyStale_ = false;
  for (const auto& [id, name] : followed_) {
    const int64_t time = QDateTime::currentSecsSinceEpoch();
    uint16_t co2 = 0;
    uint16_t temperature = 0;
    uint16_t humidity = 0;
    int32_t rc = KVAQ50_ERR_NOT_FOUND;
    if (connected_.count(id) && access.AcquireForCommand()) {
      rc = access.GetCurrent(id, &co2, &temperature, &humidity);
      access.lock().Release();
    }
    const LiveReading reading = rc == KVAQ50_OK ? ReadingFromCodes(id, name, time, co2, temperature, humidity)
                                                : StaleReading(id, name, time);
    anyStale_ = anyStale_ || reading.stale;
    round.push_back(reading);
  }
  return round;
}

}  // namespace aq50::cli
