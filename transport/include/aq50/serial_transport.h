// Serial transport: the port registry, serial I/O and the bridge status byte that
// the link library builds its exchanges on. Every operation returns a signed
// 32-bit result; the codes the link library relies on are named below, all
// others are this layer's own and are passed on unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aq50::transport {

// Results of OpenComm that callers act on.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrCannotOpen = -4;  // device missing, not a tty, or access denied
inline constexpr int32_t kErrSendFailed = -6;  // write failed or was cut short
inline constexpr int32_t kErrBusy = -7;        // another process (or handle) holds the port
// Results of this layer's own.
inline constexpr int32_t kErrBadArgument = -100;
inline constexpr int32_t kErrConfigure = -101;  // termios set-up failed
inline constexpr int32_t kErrStatusRead = -102;  // bridge status could not be read
inline constexpr int32_t kErrNoPorts = -103;     // CheckPort: the id text could not be parsed

// Highest port number the registry hands out (ports are numbered 1..kMaxPorts).
inline constexpr int kMaxPorts = 256;

// The USB bridge the logger carries. The defaults can be overridden with the
// environment variable AQ50_BRIDGE_ID ("vvvv:pppp" or "vvvv-pppp", hexadecimal);
// the main program copies its setting into that variable at start-up.
inline constexpr uint16_t kDefaultBridgeVendor = 0x10C4;
inline constexpr uint16_t kDefaultBridgeProduct = 0xEA60;
struct BridgeIds {
  uint16_t vendor;
  uint16_t product;
};
BridgeIds ConfiguredBridgeIds();
// Parses "vvvv-pppp" or "vvvv:pppp" (hexadecimal, either case); false on anything else.
bool ParseBridgeIds(const std::string& text, BridgeIds* out);

// Fills ports[k] with 1 when port k+1 belongs to a bridge with the ids in
// vidPid ("%04x-%04x"), else 0. Real USB bridges are found through udev and
// numbered in order of first sight, stable for the life of the process;
// virtual ports are the COM<n> entries of the folder named by AQ50_PORT_DIR.
// Returns 0, or kErrNoPorts when vidPid cannot be parsed.
int32_t CheckPort(const char* vidPid, uint8_t ports[kMaxPorts]);

// Finding the real USB bridges means a walk through every tty of the system.
// The registry walks once and keeps the list while nothing changes: it listens
// to udev's tty events (a non-blocking socket it drains on each call, so no
// thread and no event loop are needed) and walks again after any tty came,
// went or changed, after the socket overflowed, after BridgeListChanged()
// (a bridge port failed to open), and when the list is older than maxAgeMs,
// which bounds how long anything the events missed stays unseen. Without
// udev's events (no device manager) every call walks, as does every call
// after KeepBridgeList(false).
inline constexpr int kBridgeListMaxAgeMs = 60000;
void KeepBridgeList(bool keep, int maxAgeMs = kBridgeListMaxAgeMs);
void BridgeListChanged();
// True when udev's tty events are listened to, so the list can be kept.
bool BridgeEventsWatched();
// How many times the real bridges have been looked up through udev in this
// process (this copy of the registry), for tests and benchmarks.
uint64_t BridgeLookupCount();

// Device path behind a port number ("" when the number is unknown right now).
std::string PortDevicePath(int32_t port);

// Device paths of the loggers' bridges that are plugged in but that this
// process may not open for reading and writing (on Linux typically a
// /dev/ttyUSB<n> of group dialout when the user is not in that group). Covers
// every port CheckPort counts for the configured ids: the USB bridges found
// through udev and the COM<n> links of the virtual port folder, given as the
// device they lead to. Asked with access(), so no device is opened. A device
// that is missing, or that can be opened, is not listed. Sorted, each path once.
std::vector<std::string> BridgeDevicesWithoutAccess();

struct Port;  // opaque
using Handle = Port*;

// Opens port `port` in raw mode, 8 data bits, no parity, one stop bit, at
// `baud`, and takes an exclusive lock on it. The buffer sizes are accepted for
// compatibility; the kernel's tty buffers are used as they are.
// kOk and *handle written; kErrBusy when another holder has the lock;
// kErrCannotOpen when the device is missing or access is denied.
int32_t OpenComm(int32_t port, int32_t rxBufferSize, int32_t txBufferSize, int32_t baud, Handle* handle);

// The operating system's error number behind the last failed OpenComm on
// this thread (0 after a successful one): lets a program tell the user that
// access was denied rather than that nothing is there.
int LastOpenSystemError();

// Discards unread input (which = 1) or unsent output (which = 0). Returns 1 on success.
int32_t FlushComm(Handle handle, int32_t which);

// Sends all `count` bytes. Returns count, or a negative result.
int32_t WriteComm(Handle handle, const uint8_t* bytes, int32_t count);

// Called between short waits of ReadCommWait so that a caller can keep its
// event loop running; may be null.
using IdleFn = void (*)(void* context);

// Reads up to `expected` bytes into buffer. Returns as soon as `expected`
// bytes have arrived. firstWaitMs bounds the wait for the first byte;
// gapWaitMs bounds the silence between one byte and the next. Returns the
// number of bytes placed in the buffer (0 when nothing came), or a negative
// result when the port failed. With idle set, the waiting is done in steps of
// at most a few milliseconds with idle(idleContext) called between them.
int32_t ReadCommWait(Handle handle, int32_t firstWaitMs, uint8_t* buffer, int32_t expected, int32_t gapWaitMs,
                     IdleFn idle = nullptr, void* idleContext = nullptr);

// Releases the lock and the port. Always 0.
int32_t CloseComm(Handle handle);

// Reads the bridge status byte: for a virtual port the content of its
// COM<n>.status file (decimal or 0x-hex; 8 when the file is absent); for a
// CP210x bridge its GPIO latch where the kernel exposes it as a gpiochip,
// else 8 (a ready logger), so that a bridge without that interface stays usable.
// Returns 0 and writes *status, or kErrStatusRead.
int32_t ReadBridgeStatus(Handle handle, uint8_t* status);

}  // namespace aq50::transport
