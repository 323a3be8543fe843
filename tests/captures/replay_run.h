// The two programs as a user runs them for a capture and its replay:
// aq50ctl with its own home over a port folder, and aq50sim --replay, whose
// report on standard error the tests read.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace aq50::test {

struct ProgramRun {
  int exitCode = -1;
  bool finished = false;  // ended by itself (not killed, not timed out)
  QString out;
  QString err;
};

// Runs aq50ctl to its end. timeZone: TZ for the run (empty: the test's own).
ProgramRun RunAq50ctlIn(const std::string& portDir, const std::string& home, const QStringList& args,
                        const QString& timeZone = {}, const QStringList& extraEnvironment = {});

// aq50sim --replay FILE as COM1 of portDir (COM<n> with --com n), started at construction and
// ready once the port's link is there.
class ReplayLogger {
 public:
  ReplayLogger(const std::string& portDir, const QString& capture, const QStringList& extraArgs = {});
  ~ReplayLogger();
  ReplayLogger(const ReplayLogger&) = delete;
  ReplayLogger& operator=(const ReplayLogger&) = delete;

  bool ready() const { return ready_; }
  // Stops it (SIGTERM unless it ended by itself) and gives its exit code and output.
  ProgramRun Finish();

 private:
  QProcess process_;
  bool ready_ = false;
};

// The zone name of a capture's "timezone" line ("" when it has none).
QString CaptureTimeZone(const QString& capturePath);

}  // namespace aq50::test
