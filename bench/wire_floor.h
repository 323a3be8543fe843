// The wire floor of the logger's exchanges: the time they need on a real wire
// (19200 baud, 10 bits a byte) with a logger that answers at once. Per
// exchange the PC sends its request and pauses 100 ms; meanwhile the request
// crosses the wire and the answer comes back, so an exchange takes
// max(pause, request time + response time).
#pragma once

#include <algorithm>

namespace aq50::bench {

inline constexpr double kByteMs = 10.0 * 1000.0 / 19200.0;  // one byte on the wire
inline constexpr double kPauseMs = 100.0;                   // the PC's pause after each request
inline constexpr int kHeaderExchanges = 3;
inline constexpr int kHeaderRequest = 7 + 2;
inline constexpr int kHeaderResponse = 7 + 64;
inline constexpr int kBlockRequest = 7;
inline constexpr int kBlockData = 1024;
inline constexpr int kRecordBytes = 6;

inline double ExchangeFloorMs(int requestBytes, int responseBytes) {
  return std::max(kPauseMs, (requestBytes + responseBytes) * kByteMs);
}

inline int BlockCount(int size) { return (size + kBlockData - 1) / kBlockData; }

// The wire floor of one transfer of `size` data bytes: header, then blocks.
inline double TransferFloorMs(int size) {
  double ms = kHeaderExchanges * ExchangeFloorMs(kHeaderRequest, kHeaderResponse);
  for (int left = size; left > 0; left -= kBlockData) {
    ms += ExchangeFloorMs(kBlockRequest, std::min(left, kBlockData) + 7);
  }
  return ms;
}

}  // namespace aq50::bench
