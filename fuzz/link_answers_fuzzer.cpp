// The link library's frame checks, block transfer and answer decoding, fed
// with hostile answers. The first byte picks the call, the rest are the
// logger's answers (answer_port.h). Every output buffer is exactly as large as
// the interface promises to need, so a byte written past it stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "KvAq50Com.h"
#include "answer_port.h"

namespace {

constexpr int32_t kPort = 1;
uint32_t g_id = 0;

template <typename T>
std::unique_ptr<T[]> Buffer(size_t count) {
  return std::make_unique<T[]>(count);
}

// A transfer into arrays of exactly the capacity the header states: `count`
// records, or for "all" what the last record count said (8000 without one).
void Transfer(uint16_t count, size_t capacity) {
  auto ch1 = Buffer<uint16_t>(capacity);
  auto ch2 = Buffer<uint16_t>(capacity);
  auto ch3 = Buffer<uint16_t>(capacity);
  auto header = Buffer<uint8_t>(192);
  const int32_t rc = KvAq50Com_GetRecData(g_id, ch1.get(), ch2.get(), ch3.get(), header.get(), count);
  if (rc > 0 && static_cast<size_t>(rc) > capacity) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // One logger identified on the port, so calls by ID reach it.
  aq50::fuzz::ServeAcceptedZeroAnswers();
  uint16_t model = 0;
  char name[32] = {};
  if (KvAq50Com_GetConctMachInfo(kPort, &g_id, &model, name) != KVAQ50_OK) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t call = data[0];
  const auto count = static_cast<uint16_t>(data[1] | (data[2] << 8));
  aq50::fuzz::ServeAnswers(std::span<const uint8_t>(data + 3, size - 3));
  switch (call % 16) {
    case 0: {
      uint32_t id = 0;
      uint16_t model = 0;
      auto name = Buffer<char>(32);
      KvAq50Com_GetConctMachInfo(kPort, &id, &model, name.get());
      // Whatever logger that was, the next input talks to the one identified at the start.
      aq50::fuzz::ServeAcceptedZeroAnswers();
      KvAq50Com_GetConctMachInfo(kPort, &id, &model, name.get());
      break;
    }
    case 1: {
      uint8_t list[8] = {};
      KvAq50Com_IsConnect(list, 8);
      break;
    }
    case 2: {
      uint16_t a = 0, b = 0, c = 0;
      KvAq50Com_GetCurrent(g_id, &a, &b, &c);
      KvAq50Com_GetBattery(g_id, &a, &b);
      KvAq50Com_GetMacCode(g_id, &a);
      KvAq50Com_GetFirmVersion(g_id, &a);
      break;
    }
    case 3: {
      auto n1 = Buffer<char>(16), n2 = Buffer<char>(16), n3 = Buffer<char>(16);
      KvAq50Com_GetChName(g_id, n1.get(), n2.get(), n3.get());
      auto name = Buffer<char>(32);
      KvAq50Com_GetMacName(g_id, name.get());
      break;
    }
    case 4: {
      int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0;
      KvAq50Com_GetRadioCommSettings(g_id, &f1, &f2, &f3, &f4);
      KvAq50Com_GetAutoCalibSetting(g_id, &f1);
      KvAq50Com_GetAirPressureSetting(g_id, &f1);
      break;
    }
    case 5: {
      int32_t time = 0;
      int16_t s1 = 0, i1 = 0, s2 = 0, i2 = 0;
      KvAq50Com_GetCalibrationCh1(g_id, &time, &s1, &i1);
      KvAq50Com_GetCalibrationCh2Ch3(g_id, &time, &s1, &i1, &s2, &i2);
      break;
    }
    case 6: {
      auto block = Buffer<uint8_t>(80);
      KvAq50Com_GetHistoryCh1(g_id, block.get());
      KvAq50Com_GetHistoryCh2Ch3(g_id, block.get());
      break;
    }
    case 7: {
      auto table = Buffer<uint8_t>(192);
      KvAq50Com_GetRecTbl(g_id, table.get());
      break;
    }
    case 8: {
      // "All" after a record count: the arrays hold what the count said.
      uint16_t held = 0;
      const bool known = KvAq50Com_GetRecNum(g_id, &held) == KVAQ50_OK;
      Transfer(0, known ? held : KVAQ50_MAX_RECORDS);
      break;
    }
    case 9: {
      const uint16_t asked = static_cast<uint16_t>(count % KVAQ50_MAX_RECORDS + 1);
      Transfer(asked, asked);
      break;
    }
    case 10: {
      KvAq50Com_SetUnit(g_id, static_cast<uint8_t>(count));
      KvAq50Com_SetDsp(g_id, static_cast<uint8_t>(count >> 8));
      KvAq50Com_SwitchLock(g_id, 15);
      KvAq50Com_RecStop(g_id);
      break;
    }
    case 11: {
      KvAq50Com_SetChName(g_id, "CO2", "Temp", "Humi");
      KvAq50Com_SetMacName(g_id, "AQ-50");
      KvAq50Com_SetRadioCommSettings(g_id, 1, 0);
      break;
    }
    case 12: {
      KvAq50Com_SetAutoCalibSetting(g_id, count & 1);
      KvAq50Com_SetAirPressureSetting(g_id, count);
      break;
    }
    case 13: {
      KvAq50Com_SetCalibrationCh1(g_id, count, 1000, 0);
      KvAq50Com_SetCalibrationCh2Ch3(g_id, count, 1000, 0, 1000, 0);
      break;
    }
    case 14: {
      const std::vector<uint8_t> block(80, static_cast<uint8_t>(count));
      KvAq50Com_SetHistoryCh1(g_id, block.data());
      KvAq50Com_SetHistoryCh2Ch3(g_id, block.data());
      break;
    }
    default:
      KvAq50Com_SetRecTblRecStart(g_id, 60, count, 0, 0, 0, 0, 0, 0, 1, 2000, 400, 1, 300, 100, 1, 800, 200, 0);
      break;
  }
  return 0;
}
