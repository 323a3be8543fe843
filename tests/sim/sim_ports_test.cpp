// The logger's presence in the port folder: link, status file, busy port,
// unplugging, plugging in again, stopping.
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "sim_fixture.h"

namespace aq50::test {
namespace {

// Uses lstat so that the link itself is examined: a link left behind with its target gone still
// counts as existing.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A file that cannot be opened yields an empty string, so a missing status file shows up as a
// failed comparison.
std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SimPorts : public SimTest {};

TEST_F(SimPorts, UnplugRemovesThePortAndPlugBringsItBackUnderAnyNumber) {
  SimOptions o;
  o.extraArgs = {"--status", "0x08"};
  Start(o);
  const std::string status = sim->linkPath() + ".status";
  EXPECT_EQ(Contents(status), "0x08\n");
  sim->ControlOk("status bad");
  EXPECT_EQ(Contents(status), "bad\n");

  sim->ControlOk("unplug");
  EXPECT_FALSE(Exists(sim->linkPath()));
  EXPECT_FALSE(Exists(status));
  EXPECT_TRUE(port->WaitHangUp());
  // Unplugging twice is refused with an error instead of being accepted as a no-op.
  EXPECT_EQ(sim->Control("unplug").rfind("err", 0), 0U);

  sim->ControlOk("plug 3");
  const std::string com3 = dir.path() + "/COM3";
  EXPECT_TRUE(Exists(com3));
  EXPECT_EQ(Contents(com3 + ".status"), "bad\n") << "the status setting survives unplugging";
  // The new number means a new path, and the descriptor in port has already hung up, so a second
  // RawPort is needed.
  RawPort again(com3);
  ASSERT_TRUE(again.ok());
  const Bytes block0 = ReplyView(again.Exchange(0x55, 0)).data();
  ASSERT_EQ(block0.size(), 64U);
  EXPECT_EQ(Le32(block0, 45), 0x00A50001U);

  sim->ControlOk("status none");
  EXPECT_FALSE(Exists(com3 + ".status"));
}

TEST_F(SimPorts, BusyHoldsAnExclusiveLockOnThePort) {
  Start();
  // Probes with a fresh open, because flock locks belong to the open file description and conflict
  // even within one process. LOCK_NB makes a held lock fail at once instead of blocking the test.
  // Closing the descriptor drops the lock, so a successful probe does not affect the next one.
  auto lockable = [&] {
    const int fd = ::open(sim->linkPath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(fd, 0);
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (!ok) {
      EXPECT_EQ(err, EWOULDBLOCK);
    }
    return ok;
  };
  EXPECT_TRUE(lockable());
  sim->ControlOk("busy on");
  EXPECT_FALSE(lockable());
  sim->ControlOk("busy off");
  EXPECT_TRUE(lockable());
}

TEST_F(SimPorts, StoppingCleansUpTheFolder) {
  SimOptions o;
  o.extraArgs = {"--status", "8"};
  Start(o);
  const std::string link = sim->linkPath();
  EXPECT_TRUE(Exists(link + ".status"));
  EXPECT_TRUE(Exists(sim->controlPath()));
  EXPECT_EQ(sim->Stop(), 0);
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(Exists(link + ".status"));
  EXPECT_FALSE(Exists(sim->controlPath()));

  Start(o);  // and once more, stopped from the control channel
  EXPECT_EQ(sim->Control("quit"), "ok");
  EXPECT_TRUE(Eventually([&] { return !Exists(link); }));
  // The process may already have ended by itself, but it stays unreaped until Stop collects it, so
  // its exit code is still available.
  EXPECT_EQ(sim->Stop(), 0);
  EXPECT_FALSE(Exists(link + ".status"));
}

// Uses no fixture, since SimTest would bring its own port folder. The exception comes from the
// SimLogger constructor, which notices that the process ended before its link appeared.
TEST(SimStartUp, RefusesToStartWithoutAPortFolder) {
  TempDir empty;
  const std::string missing = empty.path() + "/missing";
  SimOptions o;
  EXPECT_THROW(SimLogger(missing, o), std::runtime_error);
}

}  // namespace
}  // namespace aq50::test
