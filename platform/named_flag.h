// A flag that several processes of this user share by name, for the start-up
// handshake between the launcher and the main program: the launcher sets it
// when it starts the main program, the main program clears it once its first
// look for loggers is done.
//
// Stored as the file "<runtime dir>/<name>.flag" holding "1" (set) or "0"
// (clear). A missing file reads as clear. The file is replaced as a whole on
// every change, so a reader never sees a half-written value.
#pragma once

#include <QString>

namespace aq50::platform {

class NamedFlag {
 public:
  explicit NamedFlag(QString name);

  // Brings the flag into existence with the given state if it does not exist
  // yet; an existing flag keeps its state. False when the runtime folder
  // cannot be written.
  bool Create(bool initiallySet);
  void Set();
  void Reset();
  bool IsSet() const;

 private:
  bool Write(bool set) const;

  QString name_;
};

}  // namespace aq50::platform
