#include "port_claim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <csignal>
#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <thread>

#include "runtime_dir.h"

namespace aq50::cli {
namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(10);
constexpr int kHexBase = 16;

// The device a path leads to: a port folder's link and the pty it names are one port.
QString CanonicalDevice(const QString& devicePath) {
  const QString real = QFileInfo(devicePath).canonicalFilePath();
  return real.isEmpty() ? devicePath : real;
}

// A monitor's note is trusted while its process runs and still is aq50ctl:
// a process ID the system gave to another program since means nothing.
bool ProcessRuns(long pid) {
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) return false;
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  return !comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() == "aq50ctl";
}

QByteArray ReadAll(int fd) {
  QByteArray text;
  char buffer[256];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<qsizetype>(n));
    offset += n;
  }
  return text;
}

// The note replaced in place: written first, then cut to its length, so a
// reader never finds the file empty while a note is being written.
void WriteNote(int fd, const QByteArray& text) {
  if (!text.isEmpty() && ::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0) != text.size()) return;
  if (::ftruncate(fd, text.size()) != 0) return;
}

}  // namespace

QString ClaimFolder() {
  // Without XDG_RUNTIME_DIR (a cron job, a service) the platform's own
  // fallback folder is used; asking Qt would print a warning on every run.
  const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                              ? platform::PrivateTempRuntimeDir()
                              : platform::RuntimeDir();
  if (runtime.isEmpty()) return {};
  const QString folder = runtime + QStringLiteral("/aq50ctl-ports");
  QDir().mkpath(folder);
  return folder;
}

std::optional<ClaimNote> ParseClaimNote(const QByteArray& text) {
  // "pid 1234\nid 00A50001\nname AQ50-SIM\nmonitor\n"
  ClaimNote note;
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype blank = line.indexOf(' ');
    const QByteArray key = blank < 0 ? line : line.left(blank);
    const QByteArray value = blank < 0 ? QByteArray() : line.mid(blank + 1);
    bool ok = true;
    if (key == "pid") {
      note.pid = value.toLong(&ok);
      if (!ok) return std::nullopt;
    } else if (key == "id") {
      const uint32_t id = value.toUInt(&ok, kHexBase);
      if (!ok) return std::nullopt;
      note.id = id;
    } else if (key == "name") {
      note.name = QString::fromUtf8(value);
    } else if (key == "monitor") {
      note.monitor = true;
    }
  }
  if (note.pid <= 0) return std::nullopt;
  return note;
}

QByteArray ClaimNoteText(const ClaimNote& note) {
  QByteArray text = "pid " + QByteArray::number(static_cast<qlonglong>(note.pid)) + '\n';
  if (note.id) {
    text += "id " + QByteArray::number(*note.id, kHexBase).toUpper().rightJustified(8, '0') + '\n';
    // A name is one line: a line end in it would end the note early.
    QString name = note.name;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text += "name " + name.toUtf8() + '\n';
  }
  if (note.monitor) text += "monitor\n";
  return text;
}

PortClaim::PortClaim(const QString& devicePath) {
  const QString folder = ClaimFolder();
  if (folder.isEmpty() || devicePath.isEmpty()) return;
  QString name = CanonicalDevice(devicePath);
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  path_ = folder + QLatin1Char('/') + name + QStringLiteral(".claim");
}

PortClaim::~PortClaim() { Release(); }

bool PortClaim::TryTake() {
  if (fd_ >= 0) return true;
  // Without a folder for the files every port stays unclaimed, as before
  // claims existed: the link library's own busy answers still guard it.
  if (path_.isEmpty()) return true;
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  // An open-file-description lock: it belongs to this open like flock's, and
  // unlike flock's it can be tested without taking it, so the runs that look
  // at a claim never keep its taker out.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  monitor_ = false;
  monitorNote_.reset();
  if (const std::optional<ClaimNote> note = ParseClaimNote(ReadAll(fd)); note && note->monitor && ProcessRuns(note->pid) &&
                                                                          !IsOwnNote(*note)) {
    monitorNote_ = note;
  }
  Publish({});
  return true;
}

bool PortClaim::Take(std::chrono::milliseconds wait,
                     const std::function<bool(const std::optional<ClaimNote>&)>& keepTrying) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (TryTake()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (keepTrying && !keepTrying(Holder())) return false;
    std::this_thread::sleep_for(kRetryStep);
  }
}

void PortClaim::Publish(ClaimNote note) {
  if (fd_ < 0) return;
  note.pid = static_cast<long>(::getpid());
  monitor_ = note.monitor;
  WriteNote(fd_, ClaimNoteText(note));
}

void PortClaim::Release() {
  if (fd_ < 0) return;
  if (monitorNote_) {
    WriteNote(fd_, ClaimNoteText(*monitorNote_));
  } else if (!monitor_) {
    WriteNote(fd_, {});
  }
  ::close(fd_);
  fd_ = -1;
}

void PortClaim::Forget(std::chrono::milliseconds wait) {
  if (!Take(wait, {})) return;
  monitor_ = false;
  monitorNote_.reset();
  Release();
}

bool PortClaim::IsOwnNote(const ClaimNote& note) {
  return note.pid == static_cast<long>(::getpid()) || note.pid == static_cast<long>(::getppid());
}

std::optional<ClaimNote> PortClaim::Holder() const {
  if (path_.isEmpty()) return std::nullopt;
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct flock test {};
  test.l_type = F_WRLCK;
  test.l_whence = SEEK_SET;
  const bool free = ::fcntl(fd, F_OFD_GETLK, &test) == 0 && test.l_type == F_UNLCK;
  const std::optional<ClaimNote> note = ParseClaimNote(ReadAll(fd));
  ::close(fd);
  if (!note) return free ? std::nullopt : std::optional<ClaimNote>(ClaimNote{});
  if (free && !(note->monitor && ProcessRuns(note->pid))) return std::nullopt;
  return note;
}

}  // namespace aq50::cli
