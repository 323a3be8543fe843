/*
 * Reads the current values of several loggers in parallel while keeping their ports marked as
 * monitored. The constructor leaves a monitor's note in each claim file, Read takes each claim
 * again on the logger's own thread, and Drop and the destructor remove the notes through Forget.
 * The threads share only the deadline, and each writes to its own answer.
 */
#include "reading_round.h"

#include <QDateTime>
#include <algorithm>
#include <thread>

#include "KvAq50Com.h"
#include "logger_scan.h"

namespace aq50::cli {

ReadingRound::ReadingRound(std::vector<RoundLogger> loggers) : loggers_(std::move(loggers)) {
  for (const RoundLogger& logger : loggers_) {
    // Publish and Release do nothing on a claim that is not held, so only a claim passed in held
    // gets its note here.
    if (logger.claim == nullptr) continue;
    logger.claim->Publish({0, logger.id, logger.name, true});
    logger.claim->Release();
  }
}

namespace {

constexpr std::chrono::milliseconds kForgetWait{1000};

}  // namespace

ReadingRound::~ReadingRound() {
  for (const RoundLogger& logger : loggers_) {
    if (logger.claim != nullptr) logger.claim->Forget(kForgetWait);
  }
}

void ReadingRound::Drop(uint32_t id) {
  for (const RoundLogger& logger : loggers_) {
    if (logger.id == id && logger.claim != nullptr) logger.claim->Forget(kForgetWait);
  }
  std::erase_if(loggers_, [id](const RoundLogger& logger) { return logger.id == id; });
}

std::vector<RoundAnswer> ReadingRound::Read(std::chrono::milliseconds budget) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + budget;
  // Sized before the threads start, because each one keeps a reference to its element.
  std::vector<RoundAnswer> answers(loggers_.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < loggers_.size(); ++i) {
    threads.emplace_back([&logger = loggers_[i], &answer = answers[i], deadline] {
      const auto left = [deadline] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                        std::chrono::milliseconds(0));
      };
      uint16_t co2 = 0;
      uint16_t temperature = 0;
      uint16_t humidity = 0;
      // This code stands when the claim cannot be taken within the budget, and the reading is then
      // stale.
      answer.code = KVAQ50_ERR_PORT_BUSY;
      if (logger.claim == nullptr || logger.claim->Take(left(), {})) {
        // Taking the claim overwrote the note and reset its monitor flag; unless published again,
        // this run's note would not outlast Release.
        if (logger.claim != nullptr) logger.claim->Publish({0, logger.id, logger.name, true});
        answer.code =
            CallWhileBusy([&] { return KvAq50Com_GetCurrent(logger.id, &co2, &temperature, &humidity); }, left(), 1);
        if (logger.claim != nullptr) logger.claim->Release();
      }
      const int64_t now = QDateTime::currentSecsSinceEpoch();
      answer.reading = answer.code == KVAQ50_OK
                           ? ReadingFromCodes(logger.id, logger.name, now, co2, temperature, humidity)
                           : StaleReading(logger.id, logger.name, now);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return answers;
}

}  // namespace aq50::cli
