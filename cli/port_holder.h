// Who holds a serial port: the process whose lock sits on the device node, as
// the kernel lists it in /proc/locks, named by its program and process ID.
#pragma once

#include <QString>

namespace aq50::cli {

// "aq50ctl, pid 1234" for the holder of the lock on this device node; empty
// when no lock is listed or the holder cannot be told (another user's
// process, a lock taken through another open of the node).
QString PortHolderText(const QString& devicePath);

// The same, from the text of a /proc/locks table, for the node with this
// device number pair and inode; only the process ID (0 when none).
long LockHolderPid(const QByteArray& locks, unsigned major, unsigned minor, unsigned long inode);

}  // namespace aq50::cli
