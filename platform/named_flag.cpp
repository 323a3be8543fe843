#include "named_flag.h"

#include <unistd.h>

#include <cerrno>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <utility>

#include "runtime_dir.h"

namespace aq50::platform {

namespace {
const QString kSuffix = QStringLiteral(".flag");
constexpr char kSetByte = '1';
constexpr char kClearByte = '0';
}  // namespace

NamedFlag::NamedFlag(QString name) : name_(std::move(name)) {}

bool NamedFlag::Create(bool initiallySet) {
  const QString path = RuntimeFileName(name_, kSuffix);
  if (path.isEmpty()) return false;
  // Written under a private name first and then linked into place: link
  // refuses an existing name, so a flag another process created (or set) in
  // the meantime is never overwritten, and a reader never sees an empty file.
  QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
  if (!temp.open()) return false;
  const char value = initiallySet ? kSetByte : kClearByte;
  if (temp.write(&value, 1) != 1 || !temp.flush()) return false;
  const QByteArray from = QFile::encodeName(temp.fileName());
  const QByteArray to = QFile::encodeName(path);
  if (::link(from.constData(), to.constData()) == 0) return true;
  return errno == EEXIST;
}

void NamedFlag::Set() { Write(true); }

void NamedFlag::Reset() { Write(false); }

bool NamedFlag::Write(bool set) const {
  const QString path = RuntimeFileName(name_, kSuffix);
  if (path.isEmpty()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const char value = set ? kSetByte : kClearByte;
  // commit() alone would rename a temporary whose byte never left the
  // buffer; the flush says whether it did.
  if (file.write(&value, 1) != 1 || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

bool NamedFlag::IsSet() const {
  const QString path = RuntimeFileName(name_, kSuffix);
  if (path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray content = file.read(1);
  return !content.isEmpty() && content.at(0) == kSetByte;
}

}  // namespace aq50::platform
