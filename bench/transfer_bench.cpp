// Transfer figures against a virtual logger.
//
// 1. A full download from a logger paced at the wire's speed (19200 baud, 10
//    bits a byte), set against the wire floor (wire_floor.h): the time the
//    same exchanges need on a real wire with a logger that answers at once.
// 2. Unpaced, the library's own CPU time per exchange (thread CPU time of the
//    calling thread, so the simulator's work is not counted).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KvAq50Com.h"
#include "sim_logger.h"
#include "wire_floor.h"

namespace {

using aq50::bench::BlockCount;
using aq50::bench::kHeaderExchanges;
using aq50::bench::TransferFloorMs;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t Identify(int com) {
  uint8_t ports[256];
  if (KvAq50Com_IsConnect(ports, 256) < 1) {
    std::fprintf(stderr, "no logger found\n");
    std::exit(1);
  }
  uint32_t id = 0;
  uint16_t model = 0;
  char name[33] = {};
  if (const int32_t rc = KvAq50Com_GetConctMachInfo(com, &id, &model, name); rc != 0) {
    std::fprintf(stderr, "identification failed: %d\n", rc);
    std::exit(1);
  }
  return id;
}

struct Transfer {
  int32_t records = 0;
  int size = 0;
  double wallMs = 0, cpuMs = 0;
};

Transfer FullDownload(uint32_t id, uint16_t capacity) {
  std::vector<uint16_t> ch1(capacity), ch2(capacity), ch3(capacity);
  uint8_t header[192] = {};
  Transfer t;
  const double wall0 = WallMs(), cpu0 = ThreadCpuMs();
  t.records = KvAq50Com_GetRecData(id, ch1.data(), ch2.data(), ch3.data(), header, capacity);
  t.wallMs = WallMs() - wall0;
  t.cpuMs = ThreadCpuMs() - cpu0;
  t.size = header[58] | (header[59] << 8);
  if (t.records <= 0) {
    std::fprintf(stderr, "download failed: %d\n", t.records);
    std::exit(1);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int records = 8000;
  bool paced = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc) records = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--unpaced-only")) paced = false;
    else {
      std::fprintf(stderr, "usage: %s [--records N] [--unpaced-only]\n", argv[0]);
      return 2;
    }
  }
  // Nothing of the run lands in the user's home.
  aq50::test::TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
  aq50::test::PortDir dir;
  aq50::test::SimOptions options;
  options.records = records;
  options.paced = paced;
  aq50::test::SimLogger sim(dir.path(), options);
  const uint32_t id = Identify(sim.com());
  const auto capacity = static_cast<uint16_t>(records);

  if (paced) {
    const Transfer t = FullDownload(id, capacity);
    const double floorMs = TransferFloorMs(t.size);
    std::printf("paced full download: %d records, %d data bytes, %d blocks\n", t.records, t.size, BlockCount(t.size));
    std::printf("  measured   %9.1f ms\n", t.wallMs);
    std::printf("  wire floor %9.1f ms\n", floorMs);
    std::printf("  ratio      %9.4f (measured / floor)\n", t.wallMs / floorMs);
    sim.ControlOk("paced off");
  }

  const int kCalls = 20;
  uint16_t a = 0, b = 0, c = 0;
  const double cpu0 = ThreadCpuMs();
  for (int i = 0; i < kCalls; ++i) {
    if (const int32_t rc = KvAq50Com_GetCurrent(id, &a, &b, &c); rc != 0) {
      std::fprintf(stderr, "GetCurrent failed: %d\n", rc);
      return 1;
    }
  }
  const double perCall = (ThreadCpuMs() - cpu0) / kCalls;
  const Transfer t = FullDownload(id, capacity);
  const int exchanges = kHeaderExchanges + BlockCount(t.size);
  std::printf("unpaced, library CPU time of the calling thread:\n");
  std::printf("  one short exchange (open, request, response, close): %.3f ms\n", perCall);
  std::printf("  full download: %.3f ms for %d exchanges = %.3f ms per exchange (wall %.1f ms)\n", t.cpuMs, exchanges,
              t.cpuMs / exchanges, t.wallMs);
  return 0;
}
