/*
 * Serves line commands on a Unix stream socket from inside the caller's poll loop, without ever
 * blocking on a client. AddPollFds lists the listening socket and the clients, the caller polls
 * that list, and Service takes it back to read the ready clients and then accept new ones. Each
 * client has its own buffer, so a command may arrive in pieces or several in one read.
 */
#include "control.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace aq50sim {

bool ControlServer::Open(const std::string& path, std::string* error) {
  sockaddr_un addr{};
  // The longest path is one byte shorter than sun_path, so the zeroed addr still ends the copied
  // name with a zero.
  if (path.size() >= sizeof(addr.sun_path)) {
    *error = "control socket path too long: " + path;
    return false;
  }
  listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_ < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), addr.sun_path);
  ::unlink(path.c_str());  // a socket file left behind by a logger that died
  if (::bind(listen_, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(listen_, 8) != 0) {
    *error = "control socket " + path + ": " + std::strerror(errno);
    ::close(listen_);
    listen_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

void ControlServer::Close() {
  for (auto& c : clients_) ::close(c.fd);
  clients_.clear();
  if (listen_ >= 0) {
    ::close(listen_);
    listen_ = -1;
    ::unlink(path_.c_str());
  }
}

void ControlServer::AddPollFds(std::vector<pollfd>& fds) const {
  if (listen_ >= 0) fds.push_back(pollfd{listen_, POLLIN, 0});
  for (const auto& c : clients_) fds.push_back(pollfd{c.fd, POLLIN, 0});
}

void ControlServer::Service(const std::vector<pollfd>& fds, const Handler& handler) {
  auto ready = [&fds](int fd) {
    return std::any_of(fds.begin(), fds.end(), [fd](const pollfd& p) { return p.fd == fd && p.revents != 0; });
  };
  // The index moves on only when the client stays, because erase shifts the next client into place
  // i.
  for (std::size_t i = 0; i < clients_.size();) {
    if (ready(clients_[i].fd) && !Read(clients_[i], handler)) {
      ::close(clients_[i].fd);
      clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  // Accepting comes last: a new connection may reuse a descriptor number just closed, and must not
  // match its old poll result.
  if (listen_ >= 0 && ready(listen_)) Accept();
}

void ControlServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    clients_.push_back(Client{fd, {}});
  }
}

bool ControlServer::Read(Client& c, const Handler& handler) {
  std::array<char, 1024> chunk{};
  const ssize_t n = ::read(c.fd, chunk.data(), chunk.size());
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  c.buffer.append(chunk.data(), static_cast<std::size_t>(n));
  const int fd = c.fd;
  for (;;) {
    const std::size_t nl = c.buffer.find('\n');
    if (nl == std::string::npos) break;
    std::string line = c.buffer.substr(0, nl);
    c.buffer.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string reply = handler(line) + "\n";
    // Replies are short; a client that does not read them loses them.
    if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) return false;
  }
  // Only the unfinished rest is measured, since complete lines are already taken out: 8192 bytes
  // may wait, 8193 end the connection.
  if (c.buffer.size() > kMaxLine) {
    const std::string reply = "err line too long\n";
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    return false;
  }
  return true;
}

}  // namespace aq50sim
