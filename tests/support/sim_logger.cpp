/*
 * Runs the aq50sim program as a child process for a test and talks to it over a Unix socket.
 * Construction builds the command line, spawns the program and returns once its port link exists
 * and it answers a ping; from then on commands travel one per connection. Stop ends and reaps the
 * child and remembers its exit code, so it may be called again, as the destructor does. The folder
 * helpers supply temporary directories and point AQ50_PORT_DIR at one for as long as they live.
 */
#include "sim_logger.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

// Handed to the child so that it inherits settings such as AQ50_PORT_DIR. POSIX leaves this
// declaration to the program.
extern char** environ;

namespace aq50::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kReplyTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(10);

std::string Hex8(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", v);
  return text;
}

// Sends one line on a fresh connection and reads the reply line.
std::string Exchange(const std::string& socketPath, const std::string& command) {
  sockaddr_un addr{};
  // Equal length is refused too, since the zero-filled address must keep a terminating null after
  // the path.
  if (socketPath.size() >= sizeof(addr.sun_path)) return "err socket path too long";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "err socket";
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, socketPath.data(), socketPath.size());
  // Local failures also start with "err", so callers test one prefix for these and for refusals by
  // the logger.
  std::string reply = "err no reply";
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0) {
    const std::string line = command + "\n";
    // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would end the whole test
    // process.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
      std::string got;
      const auto deadline = Clock::now() + kReplyTimeout;
      while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms; a timeout or an interrupted poll just goes round again until
        // the deadline.
        if (::poll(&p, 1, 100) <= 0) continue;
        std::array<char, 1024> chunk{};
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // If the peer closes before sending a newline, the partial text is dropped and the answer
        // stays "err no reply".
        if (n <= 0) break;
        got.append(chunk.data(), static_cast<std::size_t>(n));
        const std::size_t nl = got.find('\n');
        if (nl != std::string::npos) {
          reply = got.substr(0, nl);
          break;
        }
      }
    }
  } else {
    reply = std::string("err connect: ") + std::strerror(errno);
  }
  ::close(fd);
  return reply;
}

}  // namespace

std::string SimPath() { return AQ50SIM_PATH; }

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "aq50-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports failure without throwing, which matters inside a destructor.
  std::filesystem::remove_all(path_, ec);
}

PortDir::PortDir() {
  if (const char* old = std::getenv("AQ50_PORT_DIR")) {
    // Remembered separately from the value, so that a variable set to an empty string is restored
    // as empty and not removed.
    hadOld_ = true;
    old_ = old;
  }
  ::setenv("AQ50_PORT_DIR", dir_.path().c_str(), 1);
}

PortDir::~PortDir() {
  if (hadOld_) {
    ::setenv("AQ50_PORT_DIR", old_.c_str(), 1);
  } else {
    ::unsetenv("AQ50_PORT_DIR");
  }
}

SimLogger::SimLogger(const std::string& portDir, const SimOptions& options)
    : portDir_(portDir), com_(options.com) {
  std::vector<std::string> args = {SimPath(),         "--port-dir",        portDir,
                                   "--com",           std::to_string(com_), "--id",
                                   Hex8(options.id),  "--name",            options.name};
  if (options.records > 0) {
    args.push_back("--records");
    args.push_back(std::to_string(options.records));
  }
  if (options.recording) args.push_back("--recording");
  if (options.paced) args.push_back("--paced");
  for (const auto& f : options.faults) {
    args.push_back("--fault");
    args.push_back(f);
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  controlPath_ = linkPath() + ".ctl";
  // Extra arguments may move the control socket, in either spelling, and the path must follow or
  // the start-up ping would go to the wrong place. If several are given, the last one wins here.
  for (std::size_t i = 0; i < options.extraArgs.size(); ++i) {
    const std::string& a = options.extraArgs[i];
    if (a == "--control" && i + 1 < options.extraArgs.size()) controlPath_ = options.extraArgs[i + 1];
    if (a.rfind("--control=", 0) == 0) controlPath_ = a.substr(10);
  }

  // The pointers refer into the strings of args, which must not be changed from here until the
  // spawn.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawn returns the error number itself, so rc goes to strerror and not errno.
  if (rc != 0) {
    pid_ = -1;
    throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
  }

  const auto deadline = Clock::now() + kStartTimeout;
  for (;;) {
    int status = 0;
    // Looks for an early exit first, so a failed start is reported at once instead of after the
    // timeout. The message shows the raw wait status: exit code 1 reads as 256.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("aq50sim exited during start-up (status " + std::to_string(status) + ")");
    }
    struct stat st {};
    if (::lstat(linkPath().c_str(), &st) == 0 && Exchange(controlPath(), "ping") == "ok") return;
    if (Clock::now() > deadline) {
      // A constructor that throws gets no destructor call, so the child has to be ended here.
      Stop();
      throw std::runtime_error("aq50sim did not come up as " + linkPath());
    }
    std::this_thread::sleep_for(kPollStep);
  }
}

SimLogger::~SimLogger() {
  const int code = Stop();
  if (code != 0) std::fprintf(stderr, "aq50sim (COM%d) ended with %d\n", com_, code);
}

// Asks politely with SIGTERM, polls for the end and falls back to SIGKILL after ten seconds. Once
// the child is reaped pid_ is -1, so later calls return the stored code and signal no process that
// might have reused the number.
int SimLogger::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + kStopTimeout;
    int status = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_ || (r < 0 && errno != EINTR)) break;
      if (Clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(kPollStep);
    }
    // Death by signal becomes 128 plus the signal number, so a child that had to be killed gives
    // 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    pid_ = -1;
    // A logger that did not end cleanly must not leave its port behind.
    if (exitCode_ != 0) ::unlink(linkPath().c_str());
  }
  return exitCode_;
}

std::string SimLogger::Control(const std::string& command) { return Exchange(controlPath(), command); }

void SimLogger::ControlOk(const std::string& command) {
  const std::string reply = Control(command);
  if (reply.rfind("ok", 0) != 0) throw std::runtime_error("control '" + command + "': " + reply);
}

// Built from the number given at start; it does not follow a later "plug 3".
std::string SimLogger::linkPath() const { return portDir_ + "/COM" + std::to_string(com_); }
std::string SimLogger::controlPath() const { return controlPath_; }

// The three fields repeat after 1600, 120 and 100 records, so together after 4800, which lets
// tests notice shifted or swapped records. Index 250 gives 400 + 150 = 550, 1150 + 10 = 1160 and
// 1350 + 150 = 1500.
Record PatternRecord(int index) {
  const auto i = static_cast<unsigned>(index);
  // CO2 values below 4096 ppm have exponent 0, so their code is the ppm value.
  return Record{static_cast<uint16_t>(400 + (i * 7) % 1600), static_cast<uint16_t>(1000 + 150 + i % 120),
                static_cast<uint16_t>(1000 + 350 + (i * 3) % 300)};
}

}  // namespace aq50::test
