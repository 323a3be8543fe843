// Finishing a QSaveFile so that a short write is a failure. QSaveFile::commit
// renames its temporary over the target even when flushing the last buffered
// bytes failed (a disk that filled up, a size limit): the target would end
// short and the save would count as done. Every save of the system ends here.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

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

// Writes the bytes to path whole or not at all. A new or regular file is
// replaced through a temporary beside it (through a link, beside the file it
// leads to). A target that exists and is no regular file (a device, a pipe,
// /dev/stdout on a terminal) is written directly and never replaced. False,
// with the reason in error, when anything failed.
bool SaveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace aq50
