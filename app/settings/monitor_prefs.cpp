#include "monitor_prefs.h"

#include <atomic>

namespace aq50 {
namespace {
std::atomic<MonitorPrefs::ButtonFaceSource> buttonFaceSource{nullptr};
}  // namespace

void MonitorPrefs::SetButtonFaceSource(ButtonFaceSource source) { buttonFaceSource.store(source); }

MonitorPrefs::Colour MonitorPrefs::ButtonFaceColour() {
  const ButtonFaceSource source = buttonFaceSource.load();
  return source != nullptr ? source() : kButtonFaceColour;
}

QString MonitorPrefs::SectionName(quint32 serial) {
  return QLatin1String(kSectionPrefix) + QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
}

}  // namespace aq50
