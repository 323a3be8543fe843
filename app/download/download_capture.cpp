/*
 * Records the link traffic of one download run to a new text file. Toggle arms or disarms the
 * capture; when the session starts a run, an armed capture is used up and the file is opened
 * through the capture switch. When the run stops being busy the switch is turned off, and the
 * notice saved meanwhile goes out once the run has ended. A non-empty capturePath_ marks a capture
 * in progress.
 */
#include "download_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "KvAq50Com.h"
#include "download_session.h"
#include "text_ids.h"
#include "folders.h"

namespace aq50 {

namespace {
constexpr char kCaptureFolderName[] = "captures";
}  // namespace

QString DefaultCaptureFolder() { return DefaultDataFolder() + QLatin1Char('/') + QLatin1String(kCaptureFolderName); }

bool DownloadCapture::LinkCaptureSwitch(const QString& path) {
  // The encoded name is a temporary that lives until the call returns; an empty path becomes a
  // null pointer, which is how RunningChanged ends a capture.
  return KvAq50Com_SetCapture(path.isEmpty() ? nullptr : QFile::encodeName(path).constData()) == KVAQ50_OK;
}

DownloadCapture::DownloadCapture(DownloadSession& session, QString folder, CaptureSwitch captureSwitch,
                                 std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), switch_(std::move(captureSwitch)), now_(std::move(now)) {
  // runStarted comes once the poll is off and before the first exchange; the
  // run stops being busy before the poll comes back, so the capture holds the
  // download's exchange and nothing of the polling around it.
  connect(&session, &DownloadSession::runStarted, this, [this] { RunStarted(); });
  connect(&session, &DownloadSession::runningChanged, this, [this](bool running) { RunningChanged(running); });
  connect(&session, &DownloadSession::runEnded, this, [this] { RunEnded(); });
}

Notice DownloadCapture::Toggle() {
  armed_ = !armed_;
  if (armed_) return Notice(kTextCaptureArmed, QDir::toNativeSeparators(folder_));
  return Notice(kTextCaptureDisarmed);
}

QString DownloadCapture::NewFilePath() const {
  const QString stem = folder_ + QStringLiteral("/aq50-capture-") + now_().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = stem + QStringLiteral(".txt");
  // exists() follows links and is false for a dangling one, so links are tested separately. A
  // second capture within the same second gets the suffix "-2".
  for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
    path = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".txt");
  }
  return path;
}

void DownloadCapture::RunStarted() {
  if (!armed_) return;
  // Disarmed before the file is tried, so a failed start also uses up the arming and the next run
  // is not captured unless Toggle is called again.
  armed_ = false;
  const QString path = NewFilePath();
  if (!QDir().mkpath(folder_) || !switch_(path)) {
    pending_ = Notice(kTextCaptureFailed, QDir::toNativeSeparators(path));
    return;
  }
  capturePath_ = path;
}

void DownloadCapture::RunningChanged(bool running) {
  if (running || capturePath_.isEmpty()) return;
  switch_(QString());
  pending_ = Notice(kTextCaptureSaved, QDir::toNativeSeparators(capturePath_));
  capturePath_.clear();
}

void DownloadCapture::RunEnded() {
  // Closes a capture that is still open, so its notice exists before the check below; if it was
  // closed already, the empty path makes this do nothing.
  RunningChanged(false);
  if (!pending_) return;
  const Notice notice = *pending_;
  // Cleared before the signal, so a slot that leads back here does not find the same notice again.
  pending_.reset();
  emit finished(notice);
}

}  // namespace aq50
