#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "runtime_dir.h"

namespace aq50::platform {

SingleInstanceLock::~SingleInstanceLock() { Unlock(); }

bool SingleInstanceLock::TryLock(const QString& name) {
  Unlock();
  const QString path = RuntimeFileName(name, QStringLiteral(".lock"));
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // flock belongs to the open file, so a second open in this same process
  // is refused just like another process would be.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  // The holder's process id, for whoever looks at the file; the lock itself
  // is what counts. The file is never removed: removing it would let a
  // waiting opener lock a file that no longer has a name.
  const QByteArray pid = QByteArray::number(static_cast<qlonglong>(::getpid())) + '\n';
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.constData(), static_cast<size_t>(pid.size()));
  }
  fd_ = fd;
  return true;
}

void SingleInstanceLock::Unlock() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool IsLockHeld(const QString& name) {
  SingleInstanceLock probe;
  return !probe.TryLock(name);
}

}  // namespace aq50::platform
