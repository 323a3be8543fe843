#include "correction_formula.h"

#include <cmath>

#include "string_table.h"

namespace aq50 {
namespace {

constexpr double kThousandths = 1000.0;

}  // namespace

QString FormatCorrectionFormula(int slope, int intercept, bool co2, bool note) {
  const double a = slope / kThousandths;
  // A CO2 intercept is whole ppm; temperature and humidity keep thousandths.
  const double b = co2 ? static_cast<double>(intercept) : intercept / kThousandths;
  QString text = QString::asprintf(" (y= %c%.3fx %c %.3f)", a < 0 ? '-' : ' ', std::fabs(a), b < 0 ? '-' : '+',
                                   std::fabs(b));
  text.truncate(kFormulaFieldChars);
  text.remove(QStringLiteral(".000"));
  if (note) text += QLatin1Char(' ') + res::Text(kTextCelsiusNote);
  return text;
}

}  // namespace aq50
