#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>

#include "runtime_dir.h"

namespace aq50::platform {
namespace {

#ifdef F_OFD_SETLK
// Open-file-description locks: like flock they belong to the open file (a
// second open in this same process is refused just like another process) and
// end when it closes; unlike flock they can be tested without being taken, so
// someone looking never makes a copy that is starting right then believe that
// another one runs.
struct flock WholeFile(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  return range;
}
bool LockWholeFile(int fd) {
  struct flock range = WholeFile(F_WRLCK);
  return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}
bool SomeoneHolds(int fd) {
  struct flock range = WholeFile(F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &range) != 0) return true;
  return range.l_type != F_UNLCK;
}
#else
// Without them: flock, and a look takes the lock for an instant.
bool LockWholeFile(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }
bool SomeoneHolds(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
  ::flock(fd, LOCK_UN);
  return false;
}
#endif

int OpenLockFile(const QString& name) {
  const QString path = RuntimeFileName(name, QStringLiteral(".lock"));
  if (path.isEmpty()) return -1;
  const QByteArray native = QFile::encodeName(path);
  return ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

}  // namespace

SingleInstanceLock::~SingleInstanceLock() { Unlock(); }

bool SingleInstanceLock::TryLock(const QString& name) {
  Unlock();
  const int fd = OpenLockFile(name);
  if (fd < 0) return false;
  if (!LockWholeFile(fd)) {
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
  // Closing the file ends the lock.
  ::close(fd_);
  fd_ = -1;
}

bool IsLockHeld(const QString& name) {
  const int fd = OpenLockFile(name);
  if (fd < 0) return true;
  const bool held = SomeoneHolds(fd);
  ::close(fd);
  return held;
}

}  // namespace aq50::platform
