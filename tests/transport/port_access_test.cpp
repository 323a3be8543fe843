// Which loggers' bridges are there but may not be opened: the port registry
// asked as an ordinary user about a port folder that holds one port of each kind.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "aq50/serial_transport.h"
#include "test_pty.h"

namespace fs = std::filesystem;
using namespace aq50::transport;
using aq50::transport::test::Pty;

namespace {

// The user the check runs as when the tests run as root (root passes every
// access check): "nobody" on Debian.
constexpr uid_t kOrdinaryId = 65534;

// Restores an environment variable on destruction.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A virtual port folder that the ordinary user may look into, named in
// AQ50_PORT_DIR while it lives.
struct PortFolder {
  fs::path path;
  std::optional<EnvVar> env;
  PortFolder() {
    char tmpl[] = "/tmp/aq50-access-XXXXXX";
    path = mkdtemp(tmpl);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    env.emplace("AQ50_PORT_DIR", path.string());
  }
  ~PortFolder() {
    env.reset();
    fs::remove_all(path);
  }
  void Link(int n, const std::string& target) const { fs::create_symlink(target, path / ("COM" + std::to_string(n))); }
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The registry's answer as an ordinary user would get it: asked directly when
// this process is not root, else in a child that first gives up root for
// kOrdinaryId. On success *denied holds the answer; otherwise the reason why
// the question could not be asked is returned.
std::optional<std::string> AskAsOrdinaryUser(std::vector<std::string>* denied) {
  if (geteuid() != 0) {
    *denied = BridgeDevicesWithoutAccess();
    return std::nullopt;
  }
  int fds[2];
  if (pipe(fds) != 0) return std::string("pipe: ") + std::strerror(errno);
  const pid_t child = fork();
  if (child < 0) return std::string("fork: ") + std::strerror(errno);
  if (child == 0) {
    ::close(fds[0]);
    std::string out;
    // The supplementary groups go first, while that is still allowed; failing
    // that, root's groups stay, which the file modes of this test do not care about.
    (void)setgroups(0, nullptr);
    if (setgid(kOrdinaryId) != 0 || setuid(kOrdinaryId) != 0 || geteuid() == 0) {
      out = std::string("cannot become uid/gid ") + std::to_string(kOrdinaryId) + ": " + std::strerror(errno);
    } else {
      out = "ok\n";
      for (const auto& path : BridgeDevicesWithoutAccess()) out += path + "\n";
    }
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the checking child ended abnormally (status " << status << ")";
    return std::string("child failed");
  }
  if (text.rfind("ok\n", 0) != 0) return text;
  *denied = SplitLines(text.substr(3));
  return std::nullopt;
}

}  // namespace

TEST(BridgeAccess, ListsPresentDevicesThatMayNotBeOpened) {
  // Ids that match no real bridge, so only the folder's ports count.
  EnvVar ids("AQ50_BRIDGE_ID", "ffff:fffe");
  PortFolder folder;
  Pty usable, locked, otherLocked;

  // COM4: a device the user owns and may use.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(usable.slave.c_str(), kOrdinaryId, kOrdinaryId), 0) << std::strerror(errno);
  }
  ASSERT_EQ(chmod(usable.slave.c_str(), 0600), 0) << std::strerror(errno);
  folder.Link(4, usable.slave);
  // COM5 and COM8 lead to one device nobody may use; COM9 to another.
  for (const Pty* p : {&locked, &otherLocked}) ASSERT_EQ(chmod(p->slave.c_str(), 0), 0) << std::strerror(errno);
  folder.Link(5, locked.slave);
  folder.Link(8, locked.slave);
  folder.Link(9, otherLocked.slave);
  // COM6: unplugged, the link dangles. That is a missing device, not a denied one.
  folder.Link(6, (folder.path / "gone").string());
  // COM7: a file nobody may open, but no device, so no port of the registry.
  const fs::path plain = folder.path / "plain";
  std::ofstream(plain) << "";
  fs::permissions(plain, fs::perms::none);
  folder.Link(7, plain.string());

  std::vector<std::string> denied;
  if (const auto whyNot = AskAsOrdinaryUser(&denied)) GTEST_SKIP() << "cannot check as an ordinary user: " << *whyNot;

  // Each denied device once, by its own name rather than its link's, sorted.
  std::vector<std::string> expected{locked.slave, otherLocked.slave};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(denied, expected);
}
