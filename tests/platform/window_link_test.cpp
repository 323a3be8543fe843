/*
 * Runs a window server and its senders in one process and checks what the owner receives. The
 * server needs the event loop of the test's thread, so messages to a live owner go through Send,
 * which does the blocking call on a second thread. Other tests cover a missing owner, a leftover
 * socket file and a second owner of the same name.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <cstring>
#include <future>

#include "platform_test_support.h"
#include "window_link.h"

namespace aq50::platform {
namespace {

const QString kWindowClass = QStringLiteral("AQ50_Module");

// Sends from a second thread while this one runs the owner's event loop, as
// a second program would.
bool Send(const QString& message, const QStringList& args) {
  // Calling SendToWindow directly here would block the very loop that has to answer it. The lambda
  // copies its arguments, and the sender's limit of 10 s is shorter than WaitFor's 30 s, so a send
  // without an answer gives up first.
  auto result = std::async(std::launch::async, [=] { return SendToWindow(kWindowClass, message, args, 10000); });
  EXPECT_TRUE(test::WaitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  return result.get();
}

// Leaves a socket file behind the way an owner that crashed does: bound,
// then closed without being removed.
void LeaveStaleSocket(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Strictly less, so that a terminating zero from the cleared address still fits after the path.
  ASSERT_LT(static_cast<size_t>(native.size()), sizeof(address.sun_path));
  std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // bind() creates the socket file and close() does not remove it, which is what leaves the path
  // behind.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(path));
}

TEST(WindowLink, OwnerReceivesActivateAndFilesUnchanged) {
  WindowServer server(kWindowClass);
  ASSERT_TRUE(server.Listen());
  int activations = 0;
  QList<QStringList> opened;
  QObject::connect(&server, &WindowServer::activateRequested, [&] { ++activations; });
  QObject::connect(&server, &WindowServer::openFilesRequested, [&](const QStringList& paths) { opened.append(paths); });

  EXPECT_TRUE(WindowExists(kWindowClass));
  EXPECT_TRUE(Send(QStringLiteral("activate"), {}));
  // Nothing runs the event loop between Send and this line, so the signal must have been emitted
  // by the time Send returned.
  EXPECT_EQ(activations, 1);

  // The tab, newline, backslash and empty entry would break a format that merely joined paths with
  // a separator. They must arrive as one signal with four entries.
  const QStringList paths = {
      QStringLiteral("/home/user/My Data/office 2F.thc"),
      QStringLiteral("/home/user/データ/測定 1.thc"),
      QStringLiteral("/odd/back\\slash\tand tab\nand newline.thc"),
      QString(),
  };
  EXPECT_TRUE(Send(QStringLiteral("open"), paths));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.front(), paths);
}

TEST(WindowLink, NothingIsDeliveredWithoutAnOwnerOrForAnUnknownMessage) {
  EXPECT_FALSE(WindowExists(kWindowClass));
  // There is no owner whose loop must run, so a direct call is enough here.
  EXPECT_FALSE(SendToWindow(kWindowClass, QStringLiteral("activate"), {}, 2000));

  WindowServer server(kWindowClass);
  ASSERT_TRUE(server.Listen());
  // An owner is listening this time, so the false result comes from the message name and not from
  // a failed connection.
  EXPECT_FALSE(Send(QStringLiteral("close"), {}));
}

TEST(WindowLink, SocketLeftByACrashedOwnerDoesNotBlockTheNextOne) {
  LeaveStaleSocket(WindowServerName(kWindowClass));
  EXPECT_FALSE(WindowExists(kWindowClass));

  WindowServer server(kWindowClass);
  ASSERT_TRUE(server.Listen());
  int activations = 0;
  QObject::connect(&server, &WindowServer::activateRequested, [&] { ++activations; });
  EXPECT_TRUE(Send(QStringLiteral("activate"), {}));
  EXPECT_EQ(activations, 1);
}

TEST(WindowLink, SecondOwnerDoesNotTakeOverALiveOne) {
  WindowServer first(kWindowClass);
  ASSERT_TRUE(first.Listen());
  WindowServer second(kWindowClass);
  EXPECT_FALSE(second.Listen());

  int activations = 0;
  QObject::connect(&first, &WindowServer::activateRequested, [&] { ++activations; });
  // The refused Listen() must leave the first owner's socket usable, so the message still has to
  // reach it.
  EXPECT_TRUE(Send(QStringLiteral("activate"), {}));
  EXPECT_EQ(activations, 1);
}

}  // namespace
}  // namespace aq50::platform
