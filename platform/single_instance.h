// One running copy per program: an exclusive lock on a file in the user's
// runtime folder, named after the program's instance name. The kernel drops
// the lock when the holder ends in any way, so a crashed copy never blocks
// the next start.
#pragma once

#include <QString>

namespace aq50::platform {

class SingleInstanceLock {
 public:
  SingleInstanceLock() = default;
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Takes the lock "<runtime dir>/<name>.lock" without waiting. False when
  // another holder (another process, or another lock object in this one)
  // has it, or the file cannot be opened. Calling it again while holding a
  // lock releases the old one first.
  bool TryLock(const QString& name);
  void Unlock();
  bool IsLocked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when some holder has the lock of that name now. Looking never takes
// the lock, so a copy starting at that moment is not turned away. A lock file
// that cannot be opened counts as held, so a caller that only wants to start
// a missing copy starts none.
bool IsLockHeld(const QString& name);

}  // namespace aq50::platform
