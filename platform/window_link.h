// Reaching the main window of another running program of this system. A
// program that owns such a window runs a WindowServer named after its window
// class; others find it and send it short messages:
//   "activate"            bring the window to the front
//   "open" + file paths   open these files (the graph viewer)
// One message is one line of UTF-8: the message word, then each argument
// after a tab, ended by a newline; backslash, tab and newline inside an
// argument are written as \\, \t and \n. The owner answers "ok\n" to a
// message it knows and "unknown\n" otherwise.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace aq50::platform {

inline constexpr char kActivateMessage[] = "activate";
inline constexpr char kOpenMessage[] = "open";
inline constexpr int kDefaultWindowTimeoutMs = 2000;

// Where the window of that class listens: "<runtime dir>/<class>-<uid>".
QString WindowServerName(const QString& windowClass);

class WindowServer : public QObject {
  Q_OBJECT

 public:
  explicit WindowServer(QString windowClass, QObject* parent = nullptr);
  ~WindowServer() override;

  // Starts listening. A socket left behind by an owner that ended without
  // cleaning up is removed; a live owner that answers is left alone and
  // false is returned.
  bool Listen();
  bool IsListening() const;

 signals:
  void activateRequested();
  void openFilesRequested(const QStringList& paths);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QString windowClass_;
  QLocalServer* server_;
};

// Sends one message to the window of that class and waits up to timeoutMs
// for its answer. True when a running owner received and understood it.
// Blocks the calling thread while it waits.
bool SendToWindow(const QString& windowClass, const QString& message, const QStringList& args,
                  int timeoutMs = kDefaultWindowTimeoutMs);

// True when a program owning a window of that class is running and accepts
// connections.
bool WindowExists(const QString& windowClass, int timeoutMs = kDefaultWindowTimeoutMs);

// The line format, shared by both ends.
QByteArray EncodeWindowMessage(const QString& message, const QStringList& args);
// Splits one line (without its newline) into the message word and arguments.
QStringList DecodeWindowMessage(const QByteArray& line);

}  // namespace aq50::platform
