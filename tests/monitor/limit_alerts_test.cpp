// Desktop alerts on the logger's warning limits: one alert per crossing, one
// per return past the margin, nothing for failed reads; and end to end, the
// monitor's reads of a virtual logger whose limits are set raise them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aq50/le_bytes.h"
#include "aq50/reading_codes.h"
#include "device_detection.h"
#include "limit_alerts.h"
#include "monitor_session.h"
#include "no_view.h"
#include "sim_logger.h"
#include "settled_tick.h"

namespace aq50::monitor {
namespace {

using aq50::monitor::test_support::SettledTick;

using Kind = LimitAlert::Kind;

// Builds a list entry as a search would leave it, with the model code and each channel's kind and
// limits written into its table. Humidity never gets a limit here. CO2 has its own code for "no
// limit", kNoLimitCo2, so callers must not pass kNoLimit for it.
DeviceEntry WithLimits(quint16 co2Lower, quint16 co2Upper, quint16 tempLower, quint16 tempUpper) {
  DeviceEntry e = DeviceEntry::Initial();
  bytes::LeWriter w(e.table);
  w.U16(table::kModel, table::kModelCode);
  // Both arrays are in channel order: CO2, temperature, humidity.
  const quint16 lower[] = {co2Lower, tempLower, table::kNoLimit};
  const quint16 upper[] = {co2Upper, tempUpper, table::kNoLimit};
  for (size_t k = 0; k < kChannels; ++k) {
    w.U8(table::kChannel[k].kind, table::kKinds[k]);
    w.U16(table::kChannel[k].lower, lower[k]);
    w.U16(table::kChannel[k].upper, upper[k]);
  }
  return e;
}

struct Step {
  const char* what;
  ChannelCodes codes;
  // Pairs of channel index and kind, in the order Update() returns them; empty means the step must
  // raise nothing.
  std::vector<std::pair<size_t, Kind>> raised;
};

TEST(LimitAlerts, OneAlertPerCrossingAndOnePerReturnPastTheMargin) {
  // CO2 upper 1000 ppm, no lower; temperature lower 15.0 °C, no upper.
  LimitAlerts alerts(WithLimits(table::kNoLimitCo2, 1000, 1150, table::kNoLimit));
  ASSERT_TRUE(alerts.HasLimits());
  const Step steps[] = {
      {"all within", {900, 1200, 1500}, {}},
      {"co2 above", {1001, 1200, 1500}, {{0, Kind::AboveUpper}}},
      {"still above", {1100, 1200, 1500}, {}},
      {"back at the limit is not yet a return", {1000, 1200, 1500}, {}},
      {"inside but within the margin", {981, 1200, 1500}, {}},
      {"a failed read changes nothing", NoReading(), {}},
      {"returned", {980, 1200, 1500}, {{0, Kind::BackWithin}}},
      {"temperature below and co2 above at once", {0x17D0, 1149, 1500},
       {{0, Kind::AboveUpper}, {1, Kind::BelowLower}}},
      {"hovering at the lower limit", {0x17D0, 1152, 1500}, {}},
      {"temperature returned", {0x17D0, 1155, 1500}, {{1, Kind::BackWithin}}},
      {"no reading codes change nothing", {0xE000, 2671, 1000}, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::vector<std::pair<size_t, Kind>> raised;
    // Only channel and kind are compared here; the 0 asks for texts in °C, which the next test
    // checks.
    for (const LimitAlert& a : alerts.Update(step.codes, 0)) raised.emplace_back(a.channel, a.kind);
    EXPECT_EQ(raised, step.raised);
  }
}

TEST(LimitAlerts, TextsNameTheChannelTheLimitAndTheValueInTheUnitShown) {
  LimitAlerts alerts(WithLimits(table::kNoLimitCo2, 1000, 1150, table::kNoLimit));
  // Both channels cross in one update, and the alerts come in channel order, so CO2 is at index 0.
  // Code 1100 is 10.0 °C.
  std::vector<LimitAlert> raised = alerts.Update({1200, 1100, 1500}, 0);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[0].text.toStdString(), "CO2が上限値 1000ppm を超えました。現在値 1200ppm");
  EXPECT_EQ(raised[1].text.toStdString(), "温度が下限値 15.0ﾟC を下回りました。現在値 10.0ﾟC");
  // Unit 1 is °F: code 1250 is 25.0 °C, and 25.0 x 1.8 + 32 gives 77.0. CO2 at 900 is past its
  // margin too, hence two alerts again.
  raised = alerts.Update({900, 1250, 1500}, 1);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(raised[1].text.toStdString(), "温度が上下限値の範囲内に戻りました。現在値 77.0ﾟF");
}

TEST(LimitAlerts, NoLimitsSetRaiseNothing) {
  LimitAlerts alerts(WithLimits(table::kNoLimitCo2, table::kNoLimitCo2, table::kNoLimit, table::kNoLimit));
  EXPECT_FALSE(alerts.HasLimits());
  // Extreme but valid codes: 2670 is 167.0 °C, one below the first code that reads as no value,
  // and 1999 is 99.9 %.
  EXPECT_TRUE(alerts.Update({0x7FFF, 2670, 1999}, 0).empty());
}

// ---- end to end -----------------------------------------------------------------

using test::NoView;

TEST(LimitAlertsEndToEnd, TheMonitorsReadsRaiseOneNotificationPerCrossingWhenSwitchedOn) {
  test::PortDir ports;
  test::TempDir data;
  test::SimOptions options;
  options.name = "Lab-1";
  test::SimLogger sim(ports.path(), options);
  // The logger's CO2 upper warning limit: 1000 ppm (table bytes 20-21).
  sim.ControlOk("set table 20 E803");
  // 800 ppm lies under the limit, so the first read raises nothing. The limit has to be in the
  // logger before StartUp(), because the session takes its limits from the list entry.
  sim.ControlOk("set current 800 1250 1500");
  ScriptedUserInterface ui;
  device::DeviceAccess access(ui);
  DeviceList list;
  NoView view;
  DeviceDetection detection(list, access, view, view);
  detection.StartUp();
  ASSERT_EQ(list.size(), 1u);

  // The session reads this variable through a reference, so the test moves the schedule by adding
  // to it. It is declared before the session, as is the list of shown texts, and so outlives it.
  qint64 monotonic = 1'000'000;
  std::vector<std::pair<QString, QString>> shown;
  MonitorSession::Environment env;
  env.monotonicMs = [&] { return monotonic; };
  env.dataFolder = QString::fromStdString(data.path());
  env.notify = [&](const QString& summary, const QString& body) { shown.emplace_back(summary, body); };
  MonitorSession session(list[0], access, list, env);
  MonitorSettings s = session.settings();
  ASSERT_EQ(s.desktopAlerts, 1) << "on by default";
  s.interval = 5;
  session.ApplySettings(s);
  // The new values must be set before the tick, and the 5000 ms step matches the interval of 5 s,
  // so each call makes exactly one read due.
  const auto readAt = [&](const char* current) {
    sim.ControlOk(std::string("set current ") + current);
    monotonic += 5000;
    SettledTick(session);
  };
  SettledTick(session);
  readAt("1200 1250 1500");
  readAt("1300 1250 1500");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first.toStdString(), "現在値モニタ - [Lab-1]");
  EXPECT_EQ(shown[0].second.toStdString(), "CO2が上限値 1000ppm を超えました。現在値 1200ppm");
  readAt("800 1250 1500");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second.toStdString(), "CO2が上下限値の範囲内に戻りました。現在値 800ppm");

  // Switched off: crossings are followed but not shown.
  s.desktopAlerts = 0;
  session.ApplySettings(s);
  readAt("1200 1250 1500");
  EXPECT_EQ(shown.size(), 2u);
  s.desktopAlerts = 1;
  session.ApplySettings(s);
  readAt("1250 1250 1500");
  EXPECT_EQ(shown.size(), 2u) << "the crossing was already seen while off";
}

}  // namespace
}  // namespace aq50::monitor
