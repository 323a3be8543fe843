// Finishing a QSaveFile so that a short write is a failure. QSaveFile::commit
// renames its temporary over the target even when flushing the last buffered
// bytes failed (a disk that filled up, a size limit): the target would end
// short and the save would count as done. Every save of the system ends here.
#pragma once

#include <QSaveFile>

namespace aq50 {

// Flushes, and commits only when every byte reached the temporary; otherwise
// the temporary is dropped, the target stays as it was, and the result is
// false (errorString() says why).
inline bool CommitWhole(QSaveFile& file) {
  if (!file.flush() || file.error() != QFileDevice::NoError) {
    file.cancelWriting();  // the temporary goes with the object
    return false;
  }
  return file.commit();
}

}  // namespace aq50
