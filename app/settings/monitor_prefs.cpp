/*
 * Limits stored monitor values, names a logger's section and supplies the default background
 * colour, from an installed source if there is one.
 */
#include "monitor_prefs.h"

#include <algorithm>
#include <atomic>

namespace aq50 {
namespace {
std::atomic<MonitorPrefs::ButtonFaceSource> buttonFaceSource{nullptr};
}  // namespace

void MonitorPrefs::SetButtonFaceSource(ButtonFaceSource source) { buttonFaceSource.store(source); }

MonitorPrefs::Colour MonitorPrefs::ButtonFaceColour() {
  // Loaded once, so the pointer tested is the pointer called even if another thread removes the
  // source in between.
  const ButtonFaceSource source = buttonFaceSource.load();
  return source != nullptr ? source() : kButtonFaceColour;
}

qint16 MonitorPrefs::RepairInterval(qint16 stored, int) {
  return std::clamp(stored, kIntervalLowest, kIntervalHighest);
}

qint16 MonitorPrefs::RepairViewDataNum(qint16 stored, int) {
  return std::clamp(stored, kViewDataNumLowest, kViewDataNumHighest);
}

// toUpper applies to the digits alone; the prefix keeps its mixed case.
QString MonitorPrefs::SectionName(quint32 serial) {
  return QLatin1String(kSectionPrefix) + QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace aq50
