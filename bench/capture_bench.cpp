// The capture's cost: a full download from a logger paced at the wire's
// speed, with the capture of the exchange on and off in turn (the same
// logger, the same records), and the median of each.
//   capture_bench [--records N] [--rounds R] [--unpaced]
// The last line is the ratio: median with capture / median without (goal: at most 1.01).
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "sim_logger.h"

namespace {

// The steady clock's epoch is arbitrary, so only the difference of two readings means anything.
double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the calling thread alone: time it spends blocked, and work done on other threads, do not
// show here.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Takes a copy, so sorting leaves the caller's round order alone. An even count averages the two
// middle values: 4, 1, 3, 2 gives 2.5. The vector must not be empty; main ensures that by
// requiring at least one round.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
  double wallMs = 0, cpuMs = 0;
};

// The buffers are allocated before the clocks are read, so only the library call is timed. Any
// count other than the capacity ends the program, because a partial download would not be
// comparable with the other runs.
Run FullDownload(uint32_t id, uint16_t capacity) {
  std::vector<uint16_t> ch1(capacity), ch2(capacity), ch3(capacity);
  uint8_t header[192] = {};
  const double wall0 = WallMs(), cpu0 = ThreadCpuMs();
  const int32_t records = KvAq50Com_GetRecData(id, ch1.data(), ch2.data(), ch3.data(), header, capacity);
  const Run run{WallMs() - wall0, ThreadCpuMs() - cpu0};
  if (records != capacity) {
    std::fprintf(stderr, "download failed: %d\n", records);
    std::exit(1);
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  int records = 8000;
  int rounds = 3;
  bool paced = true;
  for (int i = 1; i < argc; ++i) {
    // An option given last without its value fails the bound check and ends in the usage message.
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) records = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--unpaced")) paced = false;
    else {
      std::fprintf(stderr, "usage: %s [--records N] [--rounds R] [--unpaced]\n", argv[0]);
      return 2;
    }
  }
  // Text that is not a number comes out of atoi as 0 and is refused here. The upper limit also
  // keeps the later cast to uint16_t lossless.
  if (records < 1 || records > 8000 || rounds < 1) {
    std::fprintf(stderr, "records 1-8000, rounds at least 1\n");
    return 2;
  }
  aq50::test::TempDir home;
  // Set before the first library call, replacing inherited values, so the run works in the
  // temporary home.
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
  unsetenv("AQ50_CAPTURE");
  aq50::test::PortDir dir;
  aq50::test::SimOptions options;
  options.records = records;
  options.paced = paced;
  aq50::test::SimLogger sim(dir.path(), options);

  uint8_t ports[256];
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  if (KvAq50Com_IsConnect(ports, 256) < 1 || KvAq50Com_GetConctMachInfo(sim.com(), &id, &model, name) != 0) {
    std::fprintf(stderr, "no logger found\n");
    return 1;
  }
  const std::string capture = home.path() + "/bench.cap";
  const auto capacity = static_cast<uint16_t>(records);
  std::vector<double> with, without, cpuWith, cpuWithout;
  long long captureBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    // In turn, so a slow phase of the machine falls on both.
    const Run off = FullDownload(id, capacity);
    // Switched outside FullDownload, so the cost of starting and ending the capture is not in
    // either time.
    if (KvAq50Com_SetCapture(capture.c_str()) != 0) {
      std::fprintf(stderr, "cannot capture into %s\n", capture.c_str());
      return 1;
    }
    const Run on = FullDownload(id, capacity);
    // Ends the capture, so the next round's first download runs without it again.
    KvAq50Com_SetCapture(nullptr);
    struct stat st {};
    if (stat(capture.c_str(), &st) == 0) captureBytes = st.st_size;
    without.push_back(off.wallMs);
    with.push_back(on.wallMs);
    cpuWithout.push_back(off.cpuMs);
    cpuWith.push_back(on.cpuMs);
    std::printf("round %d: without %.1f ms, with capture %.1f ms\n", r + 1, off.wallMs, on.wallMs);
  }
  std::printf("%s full download of %d records, %d rounds; capture file %lld bytes\n", paced ? "paced" : "unpaced",
              records, rounds, captureBytes);
  std::printf("  calling thread's CPU: without %.2f ms, with capture %.2f ms (medians)\n", Median(cpuWithout),
              Median(cpuWith));
  std::printf("  without capture %9.1f ms (median)\n", Median(without));
  std::printf("  with capture    %9.1f ms (median)\n", Median(with));
  // A ratio of medians, not a median of per-round ratios: without 100, 200, 300 and with 101, 202,
  // 330 gives 202 / 200 = 1.0100.
  std::printf("ratio %.4f (download with capture / without; goal at most 1.01)\n", Median(with) / Median(without));
  return 0;
}
