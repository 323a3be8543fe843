#include "graph_app.h"

#include <cstdio>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "graph_window.h"
#include "string_table.h"
#include "text_ids.h"
#include "window_link.h"

namespace aq50::graph {
namespace {

// How long a start keeps trying to reach the viewer that holds the lock.
constexpr int kHandOverMs = 10000;
constexpr int kRetryPauseMs = 100;

void PrintError(const QString& text) {
  const QByteArray bytes = (QStringLiteral("GraphTool: ") + text + QLatin1Char('\n')).toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

QString GraphWindowClass() { return res::Text(kTextViewerWindowClass); }

GraphApp::GraphApp() = default;

GraphApp::~GraphApp() {
  server_.reset();
  window_.reset();
  lock_.Unlock();
}

GraphApp::Start GraphApp::StartUp(const QString& file) {
  return StartUp(file.isEmpty() ? QStringList() : QStringList{file});
}

GraphApp::Start GraphApp::StartUp(const QStringList& files) {
  const QString windowClass = GraphWindowClass();
  // Another viewer holds the lock: hand the file over. It may have taken the
  // lock a moment ago and not listen yet, or be ending and let go of it, so
  // both are tried again for a while.
  QDeadlineTimer deadline(kHandOverMs);
  while (!lock_.TryLock(windowClass)) {
    if (HandOver(files)) return Start::kHandedOver;
    if (deadline.hasExpired()) {
      PrintError(QStringLiteral("another GraphTool holds the lock but does not answer"));
      return Start::kFailed;
    }
    QThread::msleep(kRetryPauseMs);
  }

  window_ = std::make_unique<GraphWindow>();
  window_->setObjectName(windowClass);
  // Only the lock's holder listens, so two viewers started at the same
  // moment never both take the name.
  server_ = std::make_unique<platform::WindowServer>(windowClass);
  connect(server_.get(), &platform::WindowServer::activateRequested, window_.get(), &GraphWindow::Activate);
  connect(server_.get(), &platform::WindowServer::openFilesRequested, window_.get(),
          [window = window_.get()](const QStringList& paths) {
            // To the front first, so a message about a file shows above it.
            window->Activate();
            window->OpenFiles(paths);
          });
  if (!server_->Listen()) PrintError(QStringLiteral("other programs cannot reach this window"));
  window_->show();
  if (!files.isEmpty()) window_->OpenFiles(files);
  return Start::kRunning;
}

bool GraphApp::HandOver(const QStringList& files) {
  const QString windowClass = GraphWindowClass();
  if (files.isEmpty()) return platform::SendToWindow(windowClass, platform::kActivateMessage, {});
  QStringList paths;
  for (const QString& file : files) paths << QFileInfo(file).absoluteFilePath();
  return platform::SendToWindow(windowClass, platform::kOpenMessage, paths);
}

}  // namespace aq50::graph
