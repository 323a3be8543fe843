// The logger's answer to each request: runs the command on the device model,
// keeps the state of a running transfer and applies the configured faults.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "device_model.h"
#include "faults.h"
#include "frame.h"

namespace aq50sim {

struct Reply {
  Bytes frame;          // empty: the logger answers nothing
  bool unplug = false;  // the logger vanishes instead of answering
};

class Responder {
 public:
  // The first transfer's first block carries this sequence number; later
  // transfers go on from where the previous one stopped, modulo 256.
  static constexpr uint8_t kFirstSequence = 0xF0;
  // Filler a lying logger puts behind its records.
  static constexpr uint8_t kOverstateFiller = 0xEE;
  static constexpr uint32_t kDefaultOverstate = wire::kRecordSize;

  Responder(DeviceModel& model, FaultTable& faults) : model_(model), faults_(faults) {}

  // now: the logger's clock in seconds since 1970.
  Reply Handle(const Request& request, double now);

  // Data bytes of the last request received with this command.
  const std::optional<Bytes>& LastData(uint8_t cmd) const { return last_[cmd]; }
  uint64_t requests() const { return requests_; }
  // Every request received since the last ClearLog, in order of arrival (the
  // newest kMaxLogged of them), so a test can check what reached the logger
  // and in which order.
  static constexpr std::size_t kMaxLogged = 4096;
  const std::deque<Request>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::size_t blocksSent() const { return transfer_.active ? transfer_.next : 0; }
  // Forgets a running transfer (the logger was unplugged).
  void Reset() { transfer_ = Transfer{}; }

 private:
  struct Transfer {
    bool active = false;
    std::array<uint8_t, wire::kTableSize> header{};
    Bytes data;
    std::size_t next = 0;               // next block for a "send the next block" request
    std::optional<std::size_t> last;    // last block sent, for "send it again"
    uint8_t firstSequence = 0;
    std::size_t blockCount() const {
      return (data.size() + wire::kTransferBlockSize - 1) / wire::kTransferBlockSize;
    }
  };

  // Returns nothing when the logger stays silent.
  std::optional<Bytes> Dispatch(const Request& r, double now, const std::optional<FaultRule>& fault);
  std::optional<Bytes> Sensor(const Request& r, bool badCrc);
  Bytes Header(const Request& r, const std::optional<FaultRule>& fault);
  Bytes Block(const Request& r, bool skipSequence);
  void BuildTransfer(std::span<const uint8_t> request, uint32_t overstate);

  DeviceModel& model_;
  FaultTable& faults_;
  Transfer transfer_;
  uint8_t nextSequence_ = kFirstSequence;
  std::array<std::optional<Bytes>, 256> last_{};
  uint64_t requests_ = 0;
  std::deque<Request> log_;
};

}  // namespace aq50sim
