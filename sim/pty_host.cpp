/*
 * Creates a pseudo-terminal, keeps both ends open and publishes it in the port folder as a link
 * with an optional status file. Plug opens the pair, sets the line, writes the status file and
 * makes the link last; Unplug undoes this and also cleans up after a Plug that failed late. Link
 * and status file are made under a temporary name and renamed into place, so a reader does not
 * meet a half-written one.
 */
#include "pty_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace aq50sim {

namespace {

// Reads errno, so it has to run before any clean-up call that could change it.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// Resetting to -1 makes a second call harmless, so Unplug can run on a partly opened port and
// again from the destructor.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The process ID keeps two simulators in one folder apart. The file stays in the target folder
// because rename cannot cross file systems.
std::string TempName(const std::string& dir, const std::string& base) {
  return dir + "/." + base + ".tmp" + std::to_string(::getpid());
}

}  // namespace

std::string PtyHost::linkPath() const { return portDir_ + "/COM" + std::to_string(com_); }
std::string PtyHost::statusPath() const { return linkPath() + ".status"; }

bool PtyHost::Plug(int com, std::string* error) {
  if (plugged()) {
    *error = "already plugged";
    return false;
  }
  // Set before anything else, since linkPath and statusPath are built from it.
  com_ = com;
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) {
    *error = Errno("posix_openpt");
    return false;
  }
  std::array<char, 128> name{};
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name.data(), name.size()) != 0) {
    *error = Errno("pty set-up");
    CloseFd(master_);
    return false;
  }
  slavePath_ = name.data();
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) {
    *error = Errno("open " + slavePath_);
    CloseFd(master_);
    return false;
  }
  // Raw 8N1 at 19200 baud, as the bridge runs; no echo, no line editing.
  termios tio{};
  if (::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B19200);
    ::cfsetospeed(&tio, B19200);
    tio.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
  // Simulator::ReadPty reads until nothing is left; on a blocking descriptor that last read would
  // stall the whole loop.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);

  if (!WriteStatusFile(error)) {
    Unplug();
    return false;
  }
  // symlink refuses an existing name, so a leftover is removed first. The rename below then
  // replaces any older COM link in one step.
  const std::string temp = TempName(portDir_, "COM" + std::to_string(com_));
  ::unlink(temp.c_str());
  if (::symlink(slavePath_.c_str(), temp.c_str()) != 0) {
    *error = Errno("symlink in " + portDir_);
    Unplug();
    return false;
  }
  if (::rename(temp.c_str(), linkPath().c_str()) != 0) {
    *error = Errno("rename to " + linkPath());
    ::unlink(temp.c_str());
    Unplug();
    return false;
  }
  return true;
}

void PtyHost::RemoveOwnLink() {
  // Only our own link goes: another logger may have taken the number since.
  std::array<char, 256> target{};
  // readlink adds no terminating zero, so the text is cut to n bytes; when it fails, n is -1 and
  // no link is removed.
  const ssize_t n = ::readlink(linkPath().c_str(), target.data(), target.size() - 1);
  if (n > 0 && slavePath_ == std::string(target.data(), static_cast<std::size_t>(n))) {
    ::unlink(linkPath().c_str());
  }
}

void PtyHost::Unplug() {
  // The path is cleared at the end, so a repeated call touches no files.
  if (com_ > 0 && !slavePath_.empty()) {
    RemoveOwnLink();
    ::unlink(statusPath().c_str());
  }
  CloseFd(busy_);
  CloseFd(slave_);
  CloseFd(master_);
  slavePath_.clear();
}

bool PtyHost::WriteStatusFile(std::string* error) {
  if (!status_) {
    ::unlink(statusPath().c_str());
    return true;
  }
  const std::string temp = TempName(portDir_, "COM" + std::to_string(com_) + ".status");
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = Errno("create " + temp);
    return false;
  }
  const std::string text = *status_ + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written || ::rename(temp.c_str(), statusPath().c_str()) != 0) {
    *error = Errno("write " + statusPath());
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

bool PtyHost::SetStatus(std::optional<std::string> text, std::string* error) {
  status_ = std::move(text);
  if (!plugged()) return true;
  return WriteStatusFile(error);
}

bool PtyHost::SetBusy(bool on, std::string* error) {
  if (!on) {
    CloseFd(busy_);
    return true;
  }
  if (!plugged()) {
    *error = "unplugged";
    return false;
  }
  if (busy_ >= 0) return true;
  // A descriptor of its own: closing it releases the lock while slave_ stays open.
  busy_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (busy_ < 0) {
    *error = Errno("open " + slavePath_);
    return false;
  }
  if (::flock(busy_, LOCK_EX | LOCK_NB) != 0) {
    *error = Errno("flock");
    CloseFd(busy_);
    return false;
  }
  return true;
}

}  // namespace aq50sim
