// Result codes inside the library, one name per public KVAQ50_ code.
#pragma once

#include <cstdint>

#include "KvAq50Com.h"

namespace aq50::link {

// Each constant takes its value from the public macro, so the two cannot drift apart. The public
// functions hand these values straight to the caller, which makes them part of the interface.
inline constexpr int32_t kOk = KVAQ50_OK;
inline constexpr int32_t kErrNotFound = KVAQ50_ERR_NOT_FOUND;
// Returned once OpenPort has counted kBusyAttempts busy answers; the port scan still lists such a
// port as a logger.
inline constexpr int32_t kErrPortBusy = KVAQ50_ERR_PORT_BUSY;
inline constexpr int32_t kErrSend = KVAQ50_ERR_SEND;
inline constexpr int32_t kErrLength = KVAQ50_ERR_LENGTH;
inline constexpr int32_t kErrNoStart = KVAQ50_ERR_NO_START;
inline constexpr int32_t kErrCommand = KVAQ50_ERR_COMMAND;
inline constexpr int32_t kErrRejected = KVAQ50_ERR_REJECTED;
inline constexpr int32_t kErrRecording = KVAQ50_ERR_RECORDING;
inline constexpr int32_t kErrStatus = KVAQ50_ERR_STATUS;
inline constexpr int32_t kErrLengthField = KVAQ50_ERR_LENGTH_FIELD;
inline constexpr int32_t kErrSum = KVAQ50_ERR_SUM;
inline constexpr int32_t kErrSequence = KVAQ50_ERR_SEQUENCE;
inline constexpr int32_t kErrCancelled = KVAQ50_ERR_CANCELLED;
inline constexpr int32_t kErrNotReady = KVAQ50_ERR_NOT_READY;
inline constexpr int32_t kErrBridgeStatus = KVAQ50_ERR_BRIDGE_STATUS;
// A sensor reply was too short or failed its CRC, station, function or byte-count check.
inline constexpr int32_t kErrSensor = KVAQ50_ERR_SENSOR;
inline constexpr int32_t kErrArgument = KVAQ50_ERR_ARGUMENT;
inline constexpr int32_t kErrNoData = KVAQ50_ERR_NO_DATA;
// Identification returns this when no table entry could be allocated.
inline constexpr int32_t kErrNoEntry = KVAQ50_ERR_NO_ENTRY;
inline constexpr int32_t kErrNoTransfer = KVAQ50_ERR_NO_TRANSFER;

}  // namespace aq50::link
