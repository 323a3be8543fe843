// The Help menu's capture of the next download: once armed, the exchange
// with the loggers is recorded from the start of the next download run to its
// end, into a new file of the capture folder (docs/capture-format.md), and a
// notice says where it went, for the user to attach to a bug report.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "notice.h"

namespace aq50 {

class DownloadSession;

// The folder captures go to: "captures" in the data folder.
QString DefaultCaptureFolder();

class DownloadCapture : public QObject {
  Q_OBJECT

 public:
  // Starts the capture into path, or ends it for an empty path; false when
  // the file cannot be made.
  using CaptureSwitch = std::function<bool(const QString& path)>;
  // The link library's capture switch.
  static bool LinkCaptureSwitch(const QString& path);

  DownloadCapture(DownloadSession& session, QString folder, CaptureSwitch captureSwitch = &LinkCaptureSwitch,
                  std::function<QDateTime()> now = &QDateTime::currentDateTime, QObject* parent = nullptr);

  // The menu command: arms the capture of the next download (kTextCaptureArmed
  // with the folder), or takes the arming back (kTextCaptureDisarmed).
  Notice Toggle();

  bool armed() const { return armed_; }
  bool capturing() const { return !capturePath_.isEmpty(); }
  const QString& folder() const { return folder_; }

 signals:
  // After the captured run: kTextCaptureSaved with the capture file, or
  // kTextCaptureFailed with the path that could not be made.
  void finished(const aq50::Notice& notice);

 private:
  void RunStarted();
  void RunningChanged(bool running);
  void RunEnded();
  QString NewFilePath() const;

  QString folder_;
  CaptureSwitch switch_;
  std::function<QDateTime()> now_;
  bool armed_ = false;
  QString capturePath_;  // while the capture runs
  std::optional<Notice> pending_;  // told once the run has ended
};

}  // namespace aq50
