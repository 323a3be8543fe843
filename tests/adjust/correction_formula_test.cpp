// The correction line as text: signs, three decimals with every ".000"
// dropped, whole ppm for CO2 against thousandths for temperature and
// humidity, the °C note, and the 32-character field.
#include <gtest/gtest.h>

#include "correction_formula.h"
#include "string_table.h"

namespace aq50 {
namespace {

TEST(FormatCorrectionFormula, SignsDecimalsAndUnits) {
  const struct {
    const char* what;
    int slope;
    int intercept;
    bool co2;
    const char* text;
  } cases[] = {
      {"neutral CO2 line drops every .000", 1000, 0, true, " (y=  1x + 0)"},
      {"CO2 two-point result", 1033, -3, true, " (y=  1.033x - 3)"},
      {"CO2 intercept is whole ppm", 1000, 20, true, " (y=  1x + 20)"},
      {"CO2 intercept of four digits keeps its zeros", 1100, 3000, true, " (y=  1.100x + 3000)"},
      {"temperature intercept is thousandths", 998, 1500, false, " (y=  0.998x + 1.500)"},
      {"negative temperature intercept", 1020, -15, false, " (y=  1.020x - 0.015)"},
      {"whole temperature intercept drops .000", 2000, -30000, false, " (y=  2x - 30)"},
      {"the same intercept read as ppm", 2000, -30000, true, " (y=  2x - 30000)"},
      {"negative slope takes a minus instead of the blank", -1500, 1, false, " (y= -1.500x + 0.001)"},
      {"zero slope counts as positive", 0, 0, false, " (y=  0x + 0)"},
      {"slope below one keeps its leading zero", 1, -1, true, " (y=  0.001x - 1)"},
      {"16-bit extremes", -32768, -32768, true, " (y= -32.768x - 32768)"},
      {"16-bit extremes, thousandths", 32767, 32767, false, " (y=  32.767x + 32.767)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatCorrectionFormula(c.slope, c.intercept, c.co2, false), QString::fromUtf8(c.text)) << c.what;
  }
}

TEST(FormatCorrectionFormula, NoteFollowsAfterOneBlank) {
  EXPECT_EQ(FormatCorrectionFormula(1000, 500, false, true), QString::fromUtf8(" (y=  1x + 0.500) ﾟCに直して算出"));
  EXPECT_EQ(FormatCorrectionFormula(1020, -15, false, true),
            QString::fromUtf8(" (y=  1.020x - 0.015) ") + res::Text(kTextCelsiusNote));
}

// Slopes and intercepts far outside 16 bits (a composed line the limits are
// about to reject) are cut to the field before ".000" is removed.
TEST(FormatCorrectionFormula, FormulaLongerThanTheFieldIsCut) {
  // In full: " (y=  2000000.000x + 2000000000.000)", 36 characters.
  EXPECT_EQ(FormatCorrectionFormula(2000000000, 2000000000, true, false), QStringLiteral(" (y=  2000000x + 2000000000."));
  EXPECT_EQ(FormatCorrectionFormula(2000000000, 2000000000, true, true),
            QStringLiteral(" (y=  2000000x + 2000000000. ") + res::Text(kTextCelsiusNote));
}

}  // namespace
}  // namespace aq50
