// The serial I/O's side of the capture: one call per event. Each returns at
// once when no capture runs.
#pragma once

#include <cstdint>

namespace aq50::transport {

void CaptureOpen(int32_t port, int32_t result);
void CaptureFlush(int32_t port, int32_t which, int32_t result);
void CaptureWrite(int32_t port, const uint8_t* bytes, int32_t count, int32_t result);
// Bytes a read took from the port, as they came.
void CaptureReceived(int32_t port, const uint8_t* bytes, int32_t count);
// The end of a ReadCommWait: what it returned and what it was asked for.
void CaptureReadEnd(int32_t port, int32_t result, int32_t expected, int32_t firstWaitMs, int32_t gapWaitMs);
void CaptureStatus(int32_t port, int32_t result, uint8_t status);
void CaptureClose(int32_t port);

}  // namespace aq50::transport
