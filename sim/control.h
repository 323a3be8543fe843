// The control channel: a Unix stream socket speaking one line per command
// and one reply line per command ("ok", "ok <data>" or "err <reason>").
#pragma once

#include <poll.h>

#include <functional>
#include <string>
#include <vector>

namespace aq50sim {

class ControlServer {
 public:
  // Takes one command line (without its line end) and returns the reply line;
  // it must not close the server.
  using Handler = std::function<std::string(const std::string&)>;
  static constexpr std::size_t kMaxLine = 8192;

  ControlServer() = default;
  ~ControlServer() { Close(); }
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

  bool Open(const std::string& path, std::string* error);
  // Closes every connection and removes the socket file.
  void Close();

  // Adds the descriptors to watch; Service() then handles what poll() found.
  void AddPollFds(std::vector<pollfd>& fds) const;
  void Service(const std::vector<pollfd>& fds, const Handler& handler);
  const std::string& path() const { return path_; }

 private:
  struct Client {
    int fd;
    std::string buffer;
  };
  void Accept();
  // False when the connection is to be closed.
  bool Read(Client& c, const Handler& handler);

  std::string path_;
  int listen_ = -1;
  std::vector<Client> clients_;
};

}  // namespace aq50sim
