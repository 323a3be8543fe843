/*
 * Keeps a growing set of followed loggers and returns one reading for each of them per round.
 * Choosing fills that set and runs the first search; each search then rebuilds the list of
 * connected loggers to ask. A round searches again when due, reads the connected loggers, and
 * fills the gaps with stale readings. Whether any reading was stale decides how soon the next
 * search comes.
 */
#include "current_rounds.h"

#include <QDateTime>

#include "settings_text.h"

namespace aq50::cli {
namespace {

// A stale logger is searched for again this soon, not every round.
constexpr std::chrono::seconds kStaleRescan{5};

}  // namespace

SessionRounds::SessionRounds(Session& session, std::chrono::milliseconds rescan)
    : wait_(session.portWait()), rescan_(rescan) {}

SessionRounds::~SessionRounds() = default;

bool SessionRounds::Choose(const std::vector<std::string>& selectors, int& exitCode) {
  if (!selectors.empty()) {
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
      // Names and ports are resolved once, by a search that lets its ports go
      // when it ends.
      Session resolver(false, true);
      resolver.SetPortWait(wait_);
      resolver.TakesAll(false);
      resolver.FindLoggersToDownload();
      const auto chosen = resolver.Choose(others, false, exitCode);
      if (!chosen) return false;
      // The name stays empty until a search finds the logger.
      for (const size_t index : *chosen) followed_.emplace(resolver.list()[index].serial, QString());
    }
  }
  Rescan();
  return true;
}

// Names are refreshed here, but no logger is ever removed from followed_, so one that is unplugged
// keeps its last name for stale readings.
void SessionRounds::Rescan() {
  // The old round goes before the session whose search it came from is replaced.
  round_.reset();
  search_ = std::make_unique<Session>(false, true);
  search_->SetPortWait(wait_);
  search_->FindLoggersToDownload();
  search_->Ports();  // every port identified, none kept claimed
  lastScan_ = Clock::now();
  scanned_ = true;
  connected_.clear();
  std::vector<RoundLogger> loggers;
  for (const DeviceEntry& entry : search_->list()) {
    if (!followAll_ && !followed_.count(entry.serial)) continue;
    const QString name = Printable(entry.DeviceNameText());
    followed_[entry.serial] = name;
    connected_[entry.serial] = true;
    loggers.push_back({entry.serial, name, nullptr});
  }
  round_ = std::make_unique<ReadingRound>(std::move(loggers));
}

std::vector<LiveReading> SessionRounds::ReadRound() {
  const Clock::time_point now = Clock::now();
  // With a rescan of 60 s, a round 10 s after the last search reads without searching, unless the
  // previous round had a stale reading.
  if (!scanned_ || now - lastScan_ >= rescan_ || (anyStale_ && now - lastScan_ >= kStaleRescan)) Rescan();
  std::map<uint32_t, LiveReading> answered;
  const std::vector<RoundAnswer> answers = round_->Read(wait_);
  const std::vector<RoundLogger>& asked = round_->loggers();
  // Answers are matched to loggers by position, so both lists must keep the same order.
  for (size_t i = 0; i < answers.size() && i < asked.size(); ++i) answered.emplace(asked[i].id, answers[i].reading);
  std::vector<LiveReading> round;
  anyStale_ = false;
  for (const auto& [id, name] : followed_) {
    const auto it = answered.find(id);
    const LiveReading reading =
        it != answered.end() ? it->second : StaleReading(id, name, QDateTime::currentSecsSinceEpoch());
    anyStale_ = anyStale_ || reading.stale;
    round.push_back(reading);
  }
  return round;
}

}  // namespace aq50::cli
