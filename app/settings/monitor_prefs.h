// The current value monitor's layout for one logger: section "CurrentMonitor"
// followed by the logger's serial as 8 upper-case hex digits
// (CurrentMonitor0012ABCD).
#pragma once

#include "setting_key.h"

namespace aq50 {

class MonitorPrefs {
 public:
  using Colour = settings::Colour;
  // "chBackColor" defaults to the desktop's button-face colour at the time of
  // reading. The store knows no desktop: a program with one installs where
  // that colour comes from (the palette's button colour); without a source,
  // as in the command-line tool, the usual light grey stands in.
  static constexpr Colour kButtonFaceColour = 0xF0F0F0;
  using ButtonFaceSource = Colour (*)();
  // nullptr removes the source.
  static void SetButtonFaceSource(ButtonFaceSource source);
  // The desktop's button-face colour now, or kButtonFaceColour without a source.
  static Colour ButtonFaceColour();

  template <typename Kind>
  using Key = settings::Key<Kind>;
  using Int16 = settings::Int16;
  using Int32 = settings::Int32;
  using ColourValue = settings::ColourValue;

  // What the settings dialog accepts. The plain getters give the stored 16
  // bits as they are; the monitor reads through the InRange getters, which
  // take a stored value outside as the nearest limit.
  static constexpr qint16 kIntervalLowest = 5;
  static constexpr qint16 kIntervalHighest = 3600;
  static constexpr qint16 kViewDataNumLowest = 1;
  static constexpr qint16 kViewDataNumHighest = 100;
  static qint16 RepairInterval(qint16 stored, int = 0);
  static qint16 RepairViewDataNum(qint16 stored, int = 0);

  // The section of these keys is the prefix of the logger's section.
  static constexpr char kSectionPrefix[] = "CurrentMonitor";
  static constexpr Key<Int16> kInterval{kSectionPrefix, "Intvl", 60};            // seconds between readings
  static constexpr Key<Int16> kViewDataNum{kSectionPrefix, "viewDataNum", 20};   // points in the trend graph
  static constexpr Key<Int32> kGraphOn{kSectionPrefix, "graphON", 0};            // 1: trend graph shown
  static constexpr Key<ColourValue> kDataColour{kSectionPrefix, "chDataColor", 0x000000};
  // Its default is ButtonFaceColour(), read with the value.
  static constexpr Key<ColourValue> kBackColour{kSectionPrefix, "chBackColor", kButtonFaceColour};
  static constexpr Key<ColourValue> kGraphBackColour{kSectionPrefix, "graBackColor", 0xD0D0D0};
  static constexpr Key<ColourValue> kGraphChan1Colour{kSectionPrefix, "graChan1Color", 0xC03010};
  static constexpr Key<ColourValue> kGraphChan2Colour{kSectionPrefix, "graChan2Color", 0x2010C0};
  static constexpr Key<ColourValue> kGraphChan3Colour{kSectionPrefix, "graChan3Color", 0x20C010};
  // 1: a desktop notification when a live value crosses a warning limit.
  static constexpr Key<Int32> kDesktopAlerts{kSectionPrefix, "DesktopAlert", 1};

  // The section of a logger: "CurrentMonitor" + "%08X".
  static QString SectionName(quint32 serial);

  explicit MonitorPrefs(quint32 serial) : section_(SectionName(serial)) {}

  qint16 interval() const { return kInterval.GetIn(section_); }
  void setInterval(qint16 value) const { kInterval.SetIn(section_, value); }
  qint16 intervalInRange() const { return RepairInterval(interval()); }
  qint16 viewDataNum() const { return kViewDataNum.GetIn(section_); }
  qint16 viewDataNumInRange() const { return RepairViewDataNum(viewDataNum()); }
  void setViewDataNum(qint16 value) const { kViewDataNum.SetIn(section_, value); }
  qint32 graphOn() const { return kGraphOn.GetIn(section_); }
  void setGraphOn(qint32 value) const { kGraphOn.SetIn(section_, value); }
  Colour dataColour() const { return kDataColour.GetIn(section_); }
  void setDataColour(Colour value) const { kDataColour.SetIn(section_, value); }
  Colour backColour() const { return backColour(ButtonFaceColour()); }
  // With the button-face colour the caller has at hand as the default.
  Colour backColour(Colour buttonFace) const {
    return ColourValue::Load(section_, QString::fromLatin1(kBackColour.entry), buttonFace);
  }
  void setBackColour(Colour value) const { kBackColour.SetIn(section_, value); }
  Colour graphBackColour() const { return kGraphBackColour.GetIn(section_); }
  void setGraphBackColour(Colour value) const { kGraphBackColour.SetIn(section_, value); }
  Colour graphChan1Colour() const { return kGraphChan1Colour.GetIn(section_); }
  void setGraphChan1Colour(Colour value) const { kGraphChan1Colour.SetIn(section_, value); }
  Colour graphChan2Colour() const { return kGraphChan2Colour.GetIn(section_); }
  void setGraphChan2Colour(Colour value) const { kGraphChan2Colour.SetIn(section_, value); }
  Colour graphChan3Colour() const { return kGraphChan3Colour.GetIn(section_); }
  void setGraphChan3Colour(Colour value) const { kGraphChan3Colour.SetIn(section_, value); }
  qint32 desktopAlerts() const { return kDesktopAlerts.GetIn(section_); }
  void setDesktopAlerts(qint32 value) const { kDesktopAlerts.SetIn(section_, value); }

 private:
  QString section_;
};

}  // namespace aq50
