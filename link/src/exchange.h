// One exchange with a logger: purge, send the request frame, pause, read the
// response of fixed length, check it. An OpenedPort holds the port for one export
// and closes it on every exit path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "aq50/serial_transport.h"
#include "frame.h"

namespace aq50::link {

// The two wait values of a read: the wait for the first byte and the longest
// silence between two bytes, in milliseconds.
struct Waits {
  int32_t firstMs;
  int32_t gapMs;
};
inline constexpr Waits kWaitsOrdinary{100, 20};
inline constexpr Waits kWaitsSensor{500, 20};             // auto-calibration and air pressure
inline constexpr Waits kWaitsHistoryWrite{3000, 20};
inline constexpr Waits kWaitsCalibrationWrite{10000, 20};
inline constexpr Waits kWaitsDataBlock{1000, 50};

// The receive buffer of a response with a fixed number of data bytes.
template <size_t DataBytes>
using Response = std::array<uint8_t, DataBytes + kFrameOverhead>;

struct Request {
  uint8_t command;
  uint8_t sub;
  std::span<const uint8_t> data;
};

class OpenedPort {
 public:
  OpenedPort() = default;
  OpenedPort(const OpenedPort&) = delete;
  OpenedPort& operator=(const OpenedPort&) = delete;
  ~OpenedPort() { Close(); }

  // Opens the port linked to a logger ID (kErrNotFound when there is none).
  int32_t OpenForId(uint32_t id);
  int32_t OpenPortNumber(int32_t port);
  void Close();
  transport::Handle handle() const { return handle_; }

  // Purges both port buffers and writes the request frame; kOk or kErrSend.
  // The first request after opening, and the first after a failed answer,
  // waits for a quiet line first (WaitForQuietLine).
  int32_t Send(const Request& request);
  // The next request waits for a quiet line again: what came was not the
  // whole answer, so the rest of it (or of another) may still be on its way.
  void ExpectStrayBytes() { quiet_ = false; }
  // Pauses, then reads response.size() bytes into the zeroed response buffer.
  // Returns the number of bytes received.
  size_t PauseAndReceive(std::span<uint8_t> response, Waits waits);

  // Send, pause, receive and check the frame; the length check is left to the
  // caller. *received is the number of bytes that arrived.
  int32_t Transact(const Request& request, std::span<uint8_t> response, Waits waits, size_t* received);
  // Transact, then the length check: a full exchange.
  int32_t Exchange(const Request& request, std::span<uint8_t> response, Waits waits);

 private:
  transport::Handle handle_ = nullptr;
  bool quiet_ = false;  // the line was found quiet since opening or since the last failed answer
};


// The port linked to an ID, or kErrNotFound.
int32_t PortForId(uint32_t id, int32_t* port);

// Opens the logger's port, makes one exchange and closes the port.
int32_t ExchangeOnce(uint32_t id, const Request& request, std::span<uint8_t> response, Waits waits);

}  // namespace aq50::link
