// The text of one channel's linear correction y = a·x + b as the user reads
// it in the property pane, the adjustment confirmation and its explanations.
#pragma once

#include <QString>

#include "text_ids.h"

namespace aq50 {

// The formatted part " (y= ...)" holds at most this many characters; a longer
// one is cut (only slopes or intercepts far outside 16 bits come near it).
inline constexpr int kFormulaFieldChars = 32;

// slope: thousandths (1000 means a = 1.000). intercept: whole ppm when co2 is
// set, otherwise thousandths of °C or %RH. The text is
// " (y= <sign><|a|>x <+|-> <|b|>)" with three decimals, every ".000" removed,
// and, when note is set, a blank and the °C note after it:
//   (1000, 0, co2)          " (y=  1x + 0)"
//   (1033, -3, co2)         " (y=  1.033x - 3)"
//   (998, 1500, plain)      " (y=  0.998x + 1.500)"
//   (1000, 500, plain, note) " (y=  1x + 0.500) ﾟCに直して算出"
// The sign before a is a blank for a >= 0, so a positive slope shows two
// blanks after "y=".
QString FormatCorrectionFormula(int slope, int intercept, bool co2, bool note);

}  // namespace aq50
