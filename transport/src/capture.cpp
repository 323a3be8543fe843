// The capture file: a header, then one line per event, each written whole
// with one write() to a descriptor opened for appending, so that the lines of
// a program and of the programs it started never mix inside a line, and what
// was written before a crash is in the file.
#include "aq50/capture.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string_view>

#include "capture_hooks.h"

#ifndef AQ50_VERSION
#define AQ50_VERSION "0"
#endif

namespace aq50::transport {

namespace {

// Request fields that carry the PC's clock, so they differ each time an
// operation runs: (command, offset in the request data, width). The frame sum
// of such a request varies with them.
struct VaryingField {
  uint8_t command;
  int offset;
  int width;
};
constexpr VaryingField kVaryingFields[] = {
    {0x3D, 2, 8},   // recording start: start time
    {0x3D, 12, 4},  // recording start: delay to a reserved start
    {0x5B, 0, 4},   // coefficient write: time of the adjustment
    {0x5D, 2, 4},   // history write: time of record 1
    {0x5D, 17, 4},  //   record 2
    {0x5D, 32, 4},  //   record 3
    {0x5D, 47, 4},  //   record 4
};

struct CaptureState {
  std::mutex mutex;
  int fd = -1;
  std::once_flag environmentChecked;
};

CaptureState& State() {
  static CaptureState* state = new CaptureState;  // never destroyed: hooks may run during exit
  return *state;
}

// Set while a capture runs: the hooks' one check when none does.
std::atomic<bool> gRunning{false};
std::atomic<bool> gEnvironmentChecked{false};

int64_t MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void AppendHex(std::string& out, const uint8_t* bytes, int32_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + static_cast<size_t>(count) * 3);
  for (int32_t i = 0; i < count; ++i) {
    out.push_back(' ');
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string ProgramName() {
  // The program's own name only (argv[0] without its folder).
  std::string name = program_invocation_short_name ? program_invocation_short_name : "";
  for (char& c : name) {
    if (c <= ' ' || c == 0x7F) c = '_';
  }
  return name.empty() ? "?" : name;
}

std::string HeaderText() {
  std::string text = std::string(kCaptureMagic) + "\n";
  text += "# The exchange with AQ-50 loggers, one event a line: docs/capture-format.md\n";
  for (const VaryingField& f : kVaryingFields) {
    char line[64];
    std::snprintf(line, sizeof line, "varying 0x%02x %d %d\n", f.command, f.offset, f.width);
    text += line;
  }
  return text;
}

// The lines a program writes when it begins to capture.
std::string ProgramText() {
  return "program " + ProgramName() + " " + AQ50_VERSION + "\n" + "timezone " + CaptureTimeZone() + "\n";
}

// Under the mutex.
void WriteLine(CaptureState& s, const std::string& line) {
  if (s.fd < 0) return;
  if (!WriteAll(s.fd, line)) {
    // A full disk or a vanished file: the capture ends rather than go on with gaps.
    ::close(s.fd);
    s.fd = -1;
    gRunning = false;
  }
}

// Under the mutex: takes over fd for the capture.
void BeginWith(CaptureState& s, int fd, bool fresh) {
  s.fd = fd;
  gRunning = true;
  if (fresh) WriteLine(s, HeaderText());
  WriteLine(s, ProgramText());
}

void CheckEnvironment() {
  CaptureState& s = State();
  std::call_once(s.environmentChecked, [&s] {
    const char* path = std::getenv(kCaptureVariable);
    if (path != nullptr && *path != '\0') {
      std::lock_guard lock(s.mutex);
      if (s.fd < 0) {
        bool created = false;
        CaptureRefusal refusal = CaptureRefusal::kNone;
        int error = 0;
        const int fd = OpenCaptureFile(path, false, &created, &refusal, &error);
        if (fd >= 0) {
          // A file another program of this run began has its header already.
          struct stat st {};
          const bool empty = fstat(fd, &st) == 0 && st.st_size == 0;
          BeginWith(s, fd, created || empty);
        } else {
          // The user asked for a capture; saying nothing would let a missing one pass unseen.
          std::fprintf(stderr, "%s: %s: no capture: %s\n", ProgramName().c_str(), kCaptureVariable,
                       refusal == CaptureRefusal::kSymbolicLink ? "the path is a symbolic link"
                       : refusal == CaptureRefusal::kNotRegular ? "the path is not a regular file"
                                                                : std::strerror(error));
        }
      }
    }
    gEnvironmentChecked = true;
  });
}

bool Active() {
  if (!gEnvironmentChecked.load(std::memory_order_acquire)) CheckEnvironment();
  return gRunning.load(std::memory_order_relaxed);
}

std::string RecordPrefix(int32_t port, const char* event) {
  char text[64];
  std::snprintf(text, sizeof text, "%lld COM%d %s", static_cast<long long>(MonotonicMicros()), port, event);
  return text;
}

void Record(std::string line) {
  line.push_back('\n');
  CaptureState& s = State();
  std::lock_guard lock(s.mutex);
  WriteLine(s, line);
}

}  // namespace

int OpenCaptureFile(const std::string& path, bool truncate, bool* created, CaptureRefusal* refusal,
                    int* systemError) {
  *created = false;
  *refusal = CaptureRefusal::kNone;
  *systemError = 0;
  struct stat before {};
  if (::lstat(path.c_str(), &before) == 0) {
    if (S_ISLNK(before.st_mode)) {
      *refusal = CaptureRefusal::kSymbolicLink;
      return -1;
    }
    if (!S_ISREG(before.st_mode)) {
      *refusal = CaptureRefusal::kNotRegular;
      return -1;
    }
  }
  // O_NOFOLLOW: a link put there after the look is refused all the same;
  // O_NONBLOCK: a pipe put there cannot hang the open.
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
  if (fd >= 0) {
    *created = true;
  } else if (errno == EEXIST) {
    fd = ::open(path.c_str(), flags);
  }
  if (fd < 0) {
    if (errno == ELOOP) {
      *refusal = CaptureRefusal::kSymbolicLink;
    } else {
      *refusal = CaptureRefusal::kCannotOpen;
      *systemError = errno;
    }
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *refusal = CaptureRefusal::kNotRegular;
    return -1;
  }
  // The capture holds the logger's data: the user's alone, also in a file
  // that was there with wider rights.
  if (!*created && (st.st_mode & 077) != 0 && st.st_uid == geteuid()) fchmod(fd, st.st_mode & 0700);
  if (truncate && !*created && ftruncate(fd, 0) != 0) {
    *refusal = CaptureRefusal::kCannotOpen;
    *systemError = errno;
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string CaptureTimeZone() {
  std::string name;
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    name = tz[0] == ':' ? tz + 1 : tz;
  } else {
    std::ifstream file("/etc/timezone");
    std::getline(file, name);
    if (name.empty()) {
      char target[512] = {};
      const ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
      if (n > 0) name.assign(target, static_cast<size_t>(n));
    }
  }
  // A zone given as a file keeps only its zone name, never the path.
  if (const auto at = name.find("zoneinfo/"); at != std::string::npos) name = name.substr(at + 9);
  if (!name.empty() && name[0] == '/') name.clear();
  for (char& c : name) {
    if (c <= ' ' || c == 0x7F) c = '_';
  }
  if (name.empty()) name = "-";
  const time_t now = ::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  const long offset = local.tm_gmtoff;
  char text[48];
  std::snprintf(text, sizeof text, "%c%02ld%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 3600,
                (std::labs(offset) % 3600) / 60);
  return name + " " + text;
}

CaptureStart StartCapture(const std::string& path) {
  CheckEnvironment();
  CaptureStart result;
  bool created = false;
  const int fd = OpenCaptureFile(path, true, &created, &result.refusal, &result.systemError);
  if (fd < 0) return result;
  CaptureState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) ::close(s.fd);
  BeginWith(s, fd, true);
  return result;
}

void StopCapture() {
  CheckEnvironment();
  CaptureState& s = State();
  std::lock_guard lock(s.mutex);
  gRunning = false;
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  // A capture the environment asks for goes on after one started in between
  // (the main program's capture of one download).
  if (const char* path = std::getenv(kCaptureVariable); path != nullptr && *path != '\0') {
    bool created = false;
    CaptureRefusal refusal = CaptureRefusal::kNone;
    int error = 0;
    if (const int fd = OpenCaptureFile(path, false, &created, &refusal, &error); fd >= 0) {
      struct stat st {};
      BeginWith(s, fd, created || (fstat(fd, &st) == 0 && st.st_size == 0));
    }
  }
}

bool CaptureRunning() { return Active(); }

void CaptureOpen(int32_t port, int32_t result) {
  if (!Active()) return;
  Record(RecordPrefix(port, "open") + " " + std::to_string(result));
}

void CaptureFlush(int32_t port, int32_t which, int32_t result) {
  if (!Active()) return;
  Record(RecordPrefix(port, "flush") + (which == 1 ? " in " : " out ") + std::to_string(result));
}

void CaptureWrite(int32_t port, const uint8_t* bytes, int32_t count, int32_t result) {
  if (!Active()) return;
  std::string line = RecordPrefix(port, "write") + " " + std::to_string(result);
  if (bytes != nullptr && count > 0) AppendHex(line, bytes, count);
  Record(std::move(line));
}

void CaptureReceived(int32_t port, const uint8_t* bytes, int32_t count) {
  if (!Active() || count <= 0) return;
  std::string line = RecordPrefix(port, "rx");
  AppendHex(line, bytes, count);
  Record(std::move(line));
}

void CaptureReadEnd(int32_t port, int32_t result, int32_t expected, int32_t firstWaitMs, int32_t gapWaitMs) {
  if (!Active()) return;
  Record(RecordPrefix(port, "read") + " " + std::to_string(result) + " want=" + std::to_string(expected) +
         " wait=" + std::to_string(firstWaitMs) + "/" + std::to_string(gapWaitMs));
}

void CaptureStatus(int32_t port, int32_t result, uint8_t status) {
  if (!Active()) return;
  char text[16];
  std::snprintf(text, sizeof text, " 0x%02x", status);
  Record(RecordPrefix(port, "status") + " " + std::to_string(result) + (result == 0 ? text : ""));
}

void CaptureClose(int32_t port) {
  if (!Active()) return;
  Record(RecordPrefix(port, "close"));
}

}  // namespace aq50::transport
