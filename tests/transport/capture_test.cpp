// The capture file's opening and the time zone of its header: what the
// capture refuses to write into, and that a zone given as a file keeps only
// its zone name.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "aq50/capture.h"

namespace aq50::transport {
namespace {

// Checks the time zone text of a capture's header, which files may be opened for a capture, and
// how captures start and stop. The zone is switched through the TZ variable for one case at a time
// and put back by the destructor. The file tests work in a temporary folder made for each of them.
// Whether a capture runs is state of the whole process, so a test that starts one must also end
// it, or the next test would find it running.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    // Copied before setenv, which may invalidate the pointer getenv returned. An unset TZ leaves
    // old_ without a value, which is not the same as an empty TZ.
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(CaptureTimeZone, NamesTheZoneAndItsOffsetButNoPath) {
  struct Case {
    const char* tz;
    const char* expected;
  };
  // A path below zoneinfo is cut to the zone's name, any other path becomes "-". POSIX counts
  // hours west of Greenwich as positive, so EST5 gives -0500.
  const Case cases[] = {
      {"Asia/Tokyo", "Asia/Tokyo +0900"},
      {":Asia/Tokyo", "Asia/Tokyo +0900"},
      {":/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo +0900"},
      {"/home/someone/zones/mine", "- +0000"},
      {"UTC", "UTC +0000"},
      {"EST5", "EST5 -0500"},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.tz);
    EXPECT_EQ(CaptureTimeZone(), c.expected) << c.tz;
  }
}

class CaptureFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/aq50-capture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string dir_;
};

TEST_F(CaptureFile, RefusesAnythingButARegularFileAndNeverFollowsALink) {
  const std::string target = dir_ + "/target";
  std::ofstream(target) << "keep";
  ASSERT_EQ(symlink(target.c_str(), (dir_ + "/link").c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/nowhere").c_str(), (dir_ + "/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((dir_ + "/folder").c_str(), 0700), 0);
  struct Case {
    std::string path;
    CaptureRefusal refusal;
  };
  const Case cases[] = {
      {dir_ + "/link", CaptureRefusal::kSymbolicLink},
      {dir_ + "/dangling", CaptureRefusal::kSymbolicLink},  // would create a file elsewhere
      {dir_ + "/fifo", CaptureRefusal::kNotRegular},         // and must not hang waiting for a reader
      {dir_ + "/folder", CaptureRefusal::kNotRegular},
      {"/dev/zero", CaptureRefusal::kNotRegular},
      {dir_ + "/missing/capture", CaptureRefusal::kCannotOpen},
  };
  for (const Case& c : cases) {
    // Starts as true, so the check below holds only if the refusing call sets it to false.
    bool created = true;
    CaptureRefusal refusal = CaptureRefusal::kNone;
    int error = 0;
    EXPECT_EQ(OpenCaptureFile(c.path, true, &created, &refusal, &error), -1) << c.path;
    EXPECT_EQ(refusal, c.refusal) << c.path;
    EXPECT_FALSE(created) << c.path;
  }
  // The links must have had no effect: the target keeps its text, and the dangling link's target
  // was not created.
  std::ifstream in(target);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  EXPECT_NE(access((dir_ + "/nowhere").c_str(), F_OK), 0);
}

TEST_F(CaptureFile, AFreshCaptureEmptiesTheFileAndKeepsItToTheUser) {
  const std::string path = dir_ + "/capture";
  std::ofstream(path) << "an older capture\n";
  // Wider than the expected 0600, to show that the mode of an existing file is narrowed too and
  // not only that of a new one.
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(StartCapture(path).ok());
  EXPECT_TRUE(CaptureRunning());
  StopCapture();
  EXPECT_FALSE(CaptureRunning());
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::ifstream in(path);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, kCaptureMagic);
  // Starts at the second line, as getline took the first with its line end. The "\n" in the search
  // below therefore finds the timezone line from the third line on.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all.find("older"), std::string::npos);
  EXPECT_NE(all.find("\ntimezone "), std::string::npos);
}

TEST_F(CaptureFile, TheEnvironmentsCaptureGoesOnAfterOneInBetween) {
  const std::string asked = dir_ + "/asked", between = dir_ + "/between";
  setenv(kCaptureVariable, asked.c_str(), 1);
  // Only the other path is started here; the one named in the variable is expected to be running
  // once this one stops.
  ASSERT_TRUE(StartCapture(between).ok());
  StopCapture();
  EXPECT_TRUE(CaptureRunning()) << "the capture AQ50_CAPTURE asks for ended with the other";
  // Unset before the stop, so that there is no requested capture left to go on with.
  unsetenv(kCaptureVariable);
  StopCapture();
  EXPECT_FALSE(CaptureRunning());
  std::ifstream in(asked);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, kCaptureMagic);
}

}  // namespace
}  // namespace aq50::transport
