/*
 * Passes one-line messages between programs of the same user over a local socket. The sender
 * connects, writes a line of escaped, tab-separated fields and waits for an answer line.
 * WindowServer decodes the line, answers ok or unknown and emits a signal for a message it knows.
 * Both sides derive the socket path from the window class, so they must use the same class text.
 * Whether a window exists is tested by connecting alone.
 */
#include "window_link.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <utility>

#include "runtime_dir.h"

namespace aq50::platform {

namespace {
// A longer line is not a message of ours; the connection is dropped.
constexpr qint64 kMaxLineBytes = 1 << 20;
const QByteArray kOkAnswer = QByteArrayLiteral("ok\n");
const QByteArray kUnknownAnswer = QByteArrayLiteral("unknown\n");

QByteArray Escape(const QString& text) {
  QByteArray out;
  for (const char c : text.toUtf8()) {
    // The backslash is escaped as well; otherwise a text holding a backslash followed by t would
    // come back as a tab. Working on bytes is enough, since UTF-8 never uses these three values
    // inside a longer character.
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

QString Unescape(const QByteArray& field) {
  QByteArray out;
  for (qsizetype i = 0; i < field.size(); ++i) {
    const char c = field.at(i);
    // A lone backslash at the end has nothing to escape and is kept as it is.
    if (c == '\\' && i + 1 < field.size()) {
      const char next = field.at(++i);
      out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    } else {
      out += c;
    }
  }
  return QString::fromUtf8(out);
}
}  // namespace

QString WindowServerName(const QString& windowClass) {
  // Class "Main" for user 1000 gives "Main-1000" in the runtime folder. The result is empty when
  // there is no such folder, and callers check for that.
  return RuntimeFileName(windowClass + QLatin1Char('-') + UserIdText(), QString());
}

QByteArray EncodeWindowMessage(const QString& message, const QStringList& args) {
  QByteArray line = Escape(message);
  for (const QString& arg : args) line += '\t' + Escape(arg);
  line += '\n';
  return line;
}

QStringList DecodeWindowMessage(const QByteArray& line) {
  QStringList fields;
  // Split first, unescape second: the other way round, a tab inside an argument would break it in
  // two. An empty line still gives one empty field, so the first field can be read without a
  // check.
  for (const QByteArray& field : line.split('\t')) fields.append(Unescape(field));
  return fields;
}

WindowServer::WindowServer(QString windowClass, QObject* parent)
    : QObject(parent), windowClass_(std::move(windowClass)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &WindowServer::OnNewConnection);
}

WindowServer::~WindowServer() = default;

bool WindowServer::IsListening() const { return server_->isListening(); }

bool WindowServer::Listen() {
  if (server_->isListening()) return true;
  const QString name = WindowServerName(windowClass_);
  if (name.isEmpty()) return false;
  // Asked before listening: with access limited to the user, listening puts
  // its socket in place by renaming over whatever has the name, a live
  // owner's socket included. Another owner starting at the same moment is
  // kept out by the programs' single-instance locks.
  if (WindowExists(windowClass_, kDefaultWindowTimeoutMs)) return false;
  // Nobody answered under this name, so a socket file left by a crashed owner is cleared; it would
  // make listen fail.
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void WindowServer::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    // Otherwise each finished connection would stay in memory as long as the server does.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    // Bytes may already be waiting when the connection is handed over.
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void WindowServer::OnReadyRead(QLocalSocket* socket) {
  // Handles only complete lines; a partial one waits in the socket for more bytes. Several lines
  // that arrive together are answered in order.
  while (socket->canReadLine()) {
    QByteArray line = socket->readLine(kMaxLineBytes);
    if (line.endsWith('\n')) line.chop(1);
    const QStringList fields = DecodeWindowMessage(line);
    const QString& message = fields.front();
    if (message == QLatin1String(kActivateMessage)) {
      socket->write(kOkAnswer);
      emit activateRequested();
    } else if (message == QLatin1String(kOpenMessage)) {
      socket->write(kOkAnswer);
      // Field 0 is the message name, the rest are the arguments.
      emit openFilesRequested(fields.mid(1));
    } else {
      socket->write(kUnknownAnswer);
    }
    socket->flush();
  }
  // What is left here is a line without its end; beyond 1048576 bytes the sender is cut off, so it
  // cannot make the buffer grow without limit.
  if (socket->bytesAvailable() > kMaxLineBytes) socket->abort();
}

bool SendToWindow(const QString& windowClass, const QString& message, const QStringList& args, int timeoutMs) {
  const QString name = WindowServerName(windowClass);
  if (name.isEmpty()) return false;
  // One time limit covers connecting, writing and the answer: of 1000 ms, a connect that takes 300
  // leaves 700 for the rest.
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) return false;
  socket.write(EncodeWindowMessage(message, args));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
  }
  while (!socket.canReadLine()) {
    if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) return false;
  }
  // An "unknown" answer also gives false, so false does not prove that no window was there.
  return socket.readLine() == kOkAnswer;
}

bool WindowExists(const QString& windowClass, int timeoutMs) {
  const QString name = WindowServerName(windowClass);
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  const bool connected = socket.waitForConnected(timeoutMs);
  // No line is sent, so the server emits no signal for this visit.
  if (connected) socket.disconnectFromServer();
  return connected;
}

}  // namespace aq50::platform
