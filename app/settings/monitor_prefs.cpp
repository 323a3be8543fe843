#include "monitor_prefs.h"

namespace aq50 {

QString MonitorPrefs::SectionName(quint32 serial) {
  return QLatin1String(kSectionPrefix) + QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace aq50
