// Starting the main program for the resident launcher, or bringing it
// forward when it runs already, with the start-up handshake:
//
//   1. A main program that answers on its window link is brought forward
//      and nothing is started.
//   2. While a start is waiting for its handshake, a further request starts
//      nothing: the program is on its way (several arrivals during those 30
//      seconds make one start).
//   3. Otherwise the handshake flag is set *before* the start, so the new
//      program's first look for loggers cannot clear it before it is set;
//      a start that fails clears it again.
//   4. Once the program clears the flag (after its first completed look for
//      loggers) it is brought forward through its window link; after the
//      time-out the launcher stops waiting and the program keeps running.
//
// Nothing blocks: the wait is a timer, so tray commands and further arrivals
// are handled meanwhile.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "named_flag.h"

namespace aq50::launcher {

struct MainProgramTarget {
  QString programPath;   // the main program's file
  QString windowClass;   // its window link
  QString handshakeFlag;
  int handshakeTimeoutMs = 30000;
  int handshakePollMs = 100;
};

// The main program beside this launcher, with the system's names.
MainProgramTarget InstalledMainProgram();

class MainProgramLauncher : public QObject {
  Q_OBJECT

 public:
  enum class Outcome { BroughtForward, Started, AlreadyStarting, StartFailed };

  explicit MainProgramLauncher(MainProgramTarget target, QObject* parent = nullptr);

  // Creates the handshake flag lowered unless it exists.
  void CreateFlag();
  Outcome Launch();
  bool IsWaitingForHandshake() const { return waiting_; }
  const MainProgramTarget& target() const { return target_; }

 signals:
  void mainProgramStarted(qint64 pid);
  // completed: the program cleared the flag; false: the wait timed out.
  void handshakeEnded(bool completed);

 private:
  void OnHandshakePoll();
  bool BringForward() const;

  MainProgramTarget target_;
  platform::NamedFlag flag_;
  QTimer poll_;
  QElapsedTimer since_;
  bool waiting_ = false;
};

}  // namespace aq50::launcher
