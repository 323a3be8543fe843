// The 16-bit CO2 code, through the exported functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "KvAq50Com.h"

namespace {

// Checks the 16-bit CO2 code in both directions through fixed tables and a sweep. The low 12 bits
// hold a mantissa and bits 12 to 14 a power of two, so 0x19C4 is 0x9C4 (2500) times 2, or 5000
// ppm.
struct DecodeCase {
  int32_t code;
  int32_t ppm;
};

class Co2Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Co2Decode, GivesPpm) { EXPECT_EQ(KvAq50Com_ConvertCO2ToData(GetParam().code), GetParam().ppm); }

INSTANTIATE_TEST_SUITE_P(Codes, Co2Decode,
                         ::testing::Values(DecodeCase{0x0000, 0}, DecodeCase{0x0FFF, 4095}, DecodeCase{0x1800, 4096},
                                           DecodeCase{0x19C4, 5000}, DecodeCase{0x7FFF, 4095 * 128},
                                           // no-value codes
                                           DecodeCase{0xF000, -1}, DecodeCase{0xF00F, -1},
                                           // the sign bit: -(4096 - m) * 2^e
                                           DecodeCase{0x8FFF, -1}, DecodeCase{0x8000, -4096},
                                           DecodeCase{0x9800, -4096}, DecodeCase{0xF010, -(4096 - 16) * 128},
                                           // only the low 16 bits count
                                           DecodeCase{0x10FFF, 4095}, DecodeCase{-4096, -1}));

struct EncodeCase {
  int32_t ppm;
  uint16_t code;
};

class Co2Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Co2Encode, GivesTheCode) { EXPECT_EQ(KvAq50Com_NormalizeCO2Data(GetParam().ppm), GetParam().code); }

// The smallest exponent whose rounded mantissa still fits 12 bits is chosen. For 8191, halving
// rounds to 4096, which is too large, so it is divided by 4 to give 2048 with exponent 2: 0x2800.
INSTANTIATE_TEST_SUITE_P(Values, Co2Encode,
                         ::testing::Values(EncodeCase{0, 0x0000}, EncodeCase{4095, 0x0FFF}, EncodeCase{4096, 0x1800},
                                           EncodeCase{5000, 0x19C4}, EncodeCase{8191, 0x2800},  // 4095.5 rounds to 4096, one step up
                                           EncodeCase{8189, 0x1FFF},  // 4094.5 rounds up
                                           EncodeCase{524223, 0x7FFF}, EncodeCase{524224, 0x8800},
                                           EncodeCase{-1, 0xF000}, EncodeCase{-5000, 0xF000}));

TEST(Co2RoundTrip, EveryValueUpToTheLargestCodeComesBackWithinHalfAStep) {
  // The end is 4095 * 128, the largest positive value a code can hold, and as a multiple of 7 it
  // is itself tested.
  for (int32_t ppm = 0; ppm <= 524160; ppm += 7) {
    const uint16_t code = KvAq50Com_NormalizeCO2Data(ppm);
    const int32_t back = KvAq50Com_ConvertCO2ToData(code);
    // The step is read from the code's exponent. With exponent 0, half a step is 0 in integer
    // division, so the value must come back exactly.
    const int32_t step = int32_t{1} << ((code >> 12) & 7);
    ASSERT_LE(std::abs(back - ppm), step / 2) << "ppm " << ppm << " code " << code;
    // The smallest exponent is used, so values that fit the mantissa are exact.
    if (ppm <= 4095) {
      ASSERT_EQ(back, ppm);
    }
  }
}

}  // namespace
