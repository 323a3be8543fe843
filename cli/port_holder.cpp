/*
 * Names the process that holds a lock on a device node by looking the node up in the kernel's lock
 * table. PortHolderText takes the node's numbers from stat, has LockHolderPid search the table for
 * them, then reads the program's name for the process ID found. A failed step ends in an empty
 * text, except a missing name, which still leaves "pid 1234".
 */
#include "port_holder.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QFile>
#include <QList>

namespace aq50::cli {
namespace {

constexpr int kPidField = 4;
constexpr int kNodeField = 5;
constexpr int kHexBase = 16;

}  // namespace

long LockHolderPid(const QByteArray& locks, unsigned major, unsigned minor, unsigned long inode) {
  // "1: FLOCK  ADVISORY  WRITE 1234 00:1a:57 0 EOF": the node as major:minor:inode.
  for (const QByteArray& line : locks.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // A waiter's line carries "->" before its fields: only the holder counts.
    if (fields.size() <= kNodeField || fields.at(1) == "->") continue;
    const QList<QByteArray> node = fields.at(kNodeField).split(':');
    if (node.size() != 3) continue;
    bool ok = true;
    // Major and minor are hexadecimal, the inode decimal: 00:1a:57 is major 0, minor 26, inode 57.
    const unsigned lineMajor = node.at(0).toUInt(&ok, kHexBase);
    if (!ok) continue;
    const unsigned lineMinor = node.at(1).toUInt(&ok, kHexBase);
    if (!ok) continue;
    const unsigned long lineInode = node.at(2).toULong(&ok);
    if (!ok || lineMajor != major || lineMinor != minor || lineInode != inode) continue;
    const long pid = fields.at(kPidField).toLong(&ok);
    // A lock that belongs to an open file description is listed with pid -1, so the search goes
    // on.
    if (ok && pid > 0) return pid;
  }
  return 0;
}

QString PortHolderText(const QString& devicePath) {
  struct stat node {};
  if (devicePath.isEmpty() || ::stat(QFile::encodeName(devicePath).constData(), &node) != 0) return {};
  QFile table(QStringLiteral("/proc/locks"));
  if (!table.open(QIODevice::ReadOnly)) return {};
  // st_dev, the file system the node lies on, is what the table lists, not the serial device's own
  // st_rdev.
  const long pid = LockHolderPid(table.readAll(), ::major(node.st_dev), ::minor(node.st_dev),
                                 static_cast<unsigned long>(node.st_ino));
  if (pid <= 0) return {};
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
  return name.isEmpty() ? QStringLiteral("pid %1").arg(pid) : QStringLiteral("%1, pid %2").arg(name).arg(pid);
}

}  // namespace aq50::cli
