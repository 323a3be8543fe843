// Air pressure: the altitude helper, the input checks (nothing is sent for
// a refused value), the write with its read-back, checked on the logger.
#include "air_pressure_session.h"
#include "settings_fixture.h"

namespace aq50::device_settings {
namespace {

const std::string kNumber = "数値を正しく入力してください。";
const std::string kRange = "入力されたデータの範囲は有効ではありません。";

TEST(AirPressureInput, AltitudesAndPressuresAreCheckedAndRounded) {
  struct Row {
    const char* what;
    bool altitude;
    const char* text;
    int32_t value;  // -1: refused with message
    std::string message;
  };
  const Row rows[] = {
      {"sea level", true, "0", 1013, {}},
      {"1000 m", true, "1000", 902, {}},
      {"the highest altitude", true, "9999", 278, {}},
      {"below sea level", true, "-1", -1, kRange},
      {"too high", true, "10000", -1, kRange},
      {"letters", true, "abc", -1, kNumber},
      {"rounded down", false, "1013.4", 1013, {}},
      {"rounded up", false, "1013.5", 1014, {}},
      {"the lowest the logger holds", false, "484", 484, {}},
      {"the highest the logger holds", false, "6264", 6264, {}},
      {"rounds up into the range", false, "483.5", 484, {}},
      {"just below", false, "483.4", -1, kRange},
      {"just above", false, "6265", -1, kRange},
      {"too big to be a pressure", false, "10000", -1, kRange},
      {"zero", false, "0", -1, kRange},
      {"no number", false, "10 13", -1, kNumber},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const PressureInput in = r.altitude ? CheckAltitude(QString::fromLatin1(r.text))
                                        : CheckPressure(QString::fromLatin1(r.text));
    if (r.value < 0) {
      EXPECT_FALSE(in.value.has_value());
      EXPECT_EQ(RenderNotice(in.message).toStdString(), r.message);
    } else {
      ASSERT_TRUE(in.value.has_value());
      EXPECT_EQ(*in.value, r.value);
    }
  }
}

class AirPressureTest : public SettingsTest {};

TEST_F(AirPressureTest, ByValueAndByAltitudeTheLoggerHoldsThePressure) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("set pressure 950");
  const std::string words950 = sim.Control("get pressure");
  AirPressureSession session(access_, kIdA);
  EXPECT_EQ(session.Open(), std::optional<int32_t>(950));

  EXPECT_EQ(session.Send(QStringLiteral("1013.5")), PressureBox::kNone);
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  const std::string words1014 = sim.Control("get pressure");
  EXPECT_NE(words1014, words950);
  sim.ControlOk("set pressure 1014");
  EXPECT_EQ(sim.Control("get pressure"), words1014);

  const auto fromAltitude = session.FromAltitude(QStringLiteral("1000"));
  ASSERT_TRUE(fromAltitude.has_value());
  EXPECT_EQ(*fromAltitude, 902);
  ui_.messages.clear();
  session.Send(QString::number(*fromAltitude));
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  const std::string words902 = sim.Control("get pressure");
  sim.ControlOk("set pressure 902");
  EXPECT_EQ(sim.Control("get pressure"), words902);
  EXPECT_EQ(session.Open(), std::optional<int32_t>(902));
}

TEST_F(AirPressureTest, RefusedValuesAreNeverSent) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("log clear");
  AirPressureSession session(access_, kIdA);
  for (const char* text : {"6265", "483.4", "10000", "abc", ""}) {
    SCOPED_TRACE(text);
    ui_.messages.clear();
    EXPECT_EQ(session.Send(QString::fromLatin1(text)), PressureBox::kPressure);
    ASSERT_EQ(ui_.messages.size(), 1u);
  }
  ui_.messages.clear();
  EXPECT_FALSE(session.FromAltitude(QStringLiteral("-1")).has_value());
  EXPECT_EQ(Texts(), std::vector<std::string>{kRange});
  EXPECT_TRUE(Words(sim.Control("log")).empty());
}

TEST_F(AirPressureTest, AFailedReadBackIsAFailedSend) {
  // The write passes; the read that follows it is refused.
  test::SimOptions options;
  options.faults = {"kind=status,cmd=0x5F,sub=0,count=0"};
  test::SimLogger& sim = Plug(kIdA, 1, options);
  FindAndSelect({kIdA});
  AirPressureSession session(access_, kIdA);
  EXPECT_FALSE(session.Open().has_value());
  EXPECT_EQ(Texts(), std::vector<std::string>{"設定の取得に失敗しました。"});
  ui_.messages.clear();
  session.Send(QStringLiteral("1000"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信に失敗しました。"});
  const std::string written = sim.Control("get pressure");
  sim.ControlOk("set pressure 1000");
  EXPECT_EQ(sim.Control("get pressure"), written);
}

}  // namespace
}  // namespace aq50::device_settings
