// Air pressure: the altitude helper, the input checks (nothing is sent for
// a refused value), the write with its read-back, checked on the logger;
// then the same on the device worker with the real clock, and the busy
// device.
#include <QElapsedTimer>
#include <optional>

#include "air_pressure_session.h"
#include "settings_fixture.h"
#include "worker_access.h"

namespace aq50::device_settings {
namespace {

// Kept as UTF-8 std::string so that they compare directly with the rendered notices.
const std::string kNumber = "数値を正しく入力してください。";
const std::string kRange = "入力されたデータの範囲は有効ではありません。";

// Runs both checks without a logger or session, since they depend on the text alone.
TEST(AirPressureInput, AltitudesAndPressuresAreCheckedAndRounded) {
  struct Row {
    const char* what;
    bool altitude;
    const char* text;
    int32_t value;  // -1: refused with message
    std::string message;
  };
  // Pressures are rounded before the range check: 483.5 becomes 484 and passes, while 483.4
  // becomes 483 and is refused. Altitudes have limits of their own, 0 to 9999, and their result is
  // not held to the pressure range: 9999 gives 278, although a pressure below 484 is refused.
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
    // A negative value can mark a refusal because no accepted row yields one. The message then
    // tells text that isn't a number from a number out of range.
    if (r.value < 0) {
      EXPECT_FALSE(in.value.has_value());
      EXPECT_EQ(RenderNotice(in.message).toStdString(), r.message);
    } else {
      ASSERT_TRUE(in.value.has_value());
      EXPECT_EQ(*in.value, r.value);
    }
  }
}

// Adds a synchronous read to the settings fixture, for sessions that work without the worker.
class AirPressureTest : public SettingsTest {
 protected:
  // The read as the dialog opens, done when it returns without the worker.
  static std::optional<int32_t> OpenNow(AirPressureSession& session) {
    // Tells a callback that never ran from one that reported a failed read; both would leave value
    // empty. The lambda refers to these locals, so the helper suits only sessions that finish Open
    // before it returns.
    bool told = false;
    std::optional<int32_t> value;
    session.Open([&](std::optional<int32_t> read) {
      told = true;
      value = read;
    });
    EXPECT_TRUE(told);
    return value;
  }
};

TEST_F(AirPressureTest, ByValueAndByAltitudeTheLoggerHoldsThePressure) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("set pressure 950");
  // The reply is kept as opaque text. The tests compare it with the text the logger gives after
  // being set to a known pressure, so they don't depend on how the value is stored.
  const std::string words950 = sim.Control("get pressure");
  AirPressureSession session(access_, kIdA);
  EXPECT_EQ(OpenNow(session), std::optional<int32_t>(950));

  // 1013.5 is rounded to 1014 before it is sent. kNone means that no input box was refused.
  EXPECT_EQ(session.Send(QStringLiteral("1013.5")), PressureBox::kNone);
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  const std::string words1014 = sim.Control("get pressure");
  // Shows that the send changed the logger. The comparison below, after setting 1014 directly,
  // then shows that it stored the right value.
  EXPECT_NE(words1014, words950);
  sim.ControlOk("set pressure 1014");
  EXPECT_EQ(sim.Control("get pressure"), words1014);

  // The helper returns a pressure and leaves the sending to the caller, so the 902 passes through
  // the same check in Send as typed text.
  const auto fromAltitude = session.FromAltitude(QStringLiteral("1000"));
  ASSERT_TRUE(fromAltitude.has_value());
  EXPECT_EQ(*fromAltitude, 902);
  // Cleared so that the next check sees the message of the second send alone.
  ui_.messages.clear();
  session.Send(QString::number(*fromAltitude));
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  const std::string words902 = sim.Control("get pressure");
  sim.ControlOk("set pressure 902");
  EXPECT_EQ(sim.Control("get pressure"), words902);
  EXPECT_EQ(OpenNow(session), std::optional<int32_t>(902));
}

TEST_F(AirPressureTest, RefusedValuesAreNeverSent) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  // Cleared after the logger has been found and selected; that traffic would otherwise hide
  // whether a refused value was sent.
  sim.ControlOk("log clear");
  AirPressureSession session(access_, kIdA);
  // Covers both sides of the range, a value far too large, letters and empty text. The message
  // count is checked per text, so one refusal can't show two messages.
  for (const char* text : {"6265", "483.4", "10000", "abc", ""}) {
    SCOPED_TRACE(text);
    ui_.messages.clear();
    EXPECT_EQ(session.Send(QString::fromLatin1(text)), PressureBox::kPressure);
    ASSERT_EQ(ui_.messages.size(), 1u);
  }
  ui_.messages.clear();
  EXPECT_FALSE(session.FromAltitude(QStringLiteral("-1")).has_value());
  EXPECT_EQ(Texts(), std::vector<std::string>{kRange});
  // Checked once at the end, so it covers the five refused pressures and the refused altitude
  // together.
  EXPECT_TRUE(Words(sim.Control("log")).empty());
}

TEST_F(AirPressureTest, AFailedReadBackIsAFailedSend) {
  // The write passes; the read that follows it is refused.
  test::SimOptions options;
  // sub=0 selects the read of command 0x5F and sub=1 its write, so this fault leaves the write
  // working. With count=0 it also outlasts retries and hits both the opening read and the
  // read-back.
  options.faults = {"kind=status,cmd=0x5F,sub=0,count=0"};
  test::SimLogger& sim = Plug(kIdA, 1, options);
  FindAndSelect({kIdA});
  AirPressureSession session(access_, kIdA);
  EXPECT_FALSE(OpenNow(session).has_value());
  EXPECT_EQ(Texts(), std::vector<std::string>{"設定の取得に失敗しました。"});
  ui_.messages.clear();
  session.Send(QStringLiteral("1000"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信に失敗しました。"});
  // The logger does hold 1000 even though the user is told that sending failed: success is
  // reported only after the value has been read back.
  const std::string written = sim.Control("get pressure");
  sim.ControlOk("set pressure 1000");
  EXPECT_EQ(sim.Control("get pressure"), written);
}

}  // namespace
}  // namespace aq50::device_settings

namespace aq50::device_settings {
namespace {

TEST_F(AirPressureTest, OnTheWorkerTheWriteAndItsReadBackRunThere) {
  // The first write is refused, so its retry pauses between link calls.
  test::SimOptions options;
  // count=1 refuses the first write alone. The retry then succeeds, and its pause gives
  // PausedOnlyOnWorker something to check.
  options.faults = {"kind=status,cmd=0x5F,sub=1,count=1"};
  test::SimLogger& sim = Plug(kIdA, 1, options);
  FindAndSelect({kIdA});
  test::WorkerAccess worker(ui_);
  AirPressureSession session(worker.access(), kIdA);
  std::optional<PressureResult> result;
  // With the worker, the return value covers just the input check; the outcome comes later through
  // the callback.
  EXPECT_EQ(session.Send(QStringLiteral("1000"), [&result](const PressureResult& r) { result = r; }),
            PressureBox::kNone);
  // Holds because the result is delivered by this thread's event loop, which has not run since
  // Send. Until then sending() reports the write as under way.
  EXPECT_FALSE(result.has_value());
  EXPECT_TRUE(session.sending());
  // The callback writes to a local, so the test delivers events until it has run before looking at
  // the result.
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(result->ok());
  EXPECT_EQ(result->readBack, 1000);
  EXPECT_FALSE(session.sending());
  EXPECT_TRUE(worker.PausedOnlyOnWorker());
  EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
  const std::string written = sim.Control("get pressure");
  sim.ControlOk("set pressure 1000");
  EXPECT_EQ(sim.Control("get pressure"), written);
}

TEST_F(AirPressureTest, OnTheWorkerASendMeetingOtherWorkShowsTheBusyMessageOnlyAndSendsNothing) {
  test::SimLogger& sim = Plug(kIdA, 1);
  FindAndSelect({kIdA});
  sim.ControlOk("set pressure 950");
  const std::string before = sim.Control("get pressure");
  test::WorkerAccess worker(ui_);
  AirPressureSession session(worker.access(), kIdA);
  bool occupied = false;
  // 2500 ms is well beyond the 1000 ms a command waits for the lock, so the send gives up while
  // the other work is still running.
  worker.Occupy(kIdA, 2500, occupied);
  QElapsedTimer waited;
  waited.start();
  std::optional<PressureResult> result;
  session.Send(QStringLiteral("1000"), [&result](const PressureResult& r) { result = r; });
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return result.has_value(); }));
  EXPECT_GE(waited.elapsed(), 1000);
  // A busy device has a flag of its own in the result. The message list below has no entry about a
  // failed send, so the user gets one explanation and not two.
  EXPECT_TRUE(result->busy);
  EXPECT_EQ(Texts(), std::vector<std::string>{"別の処理が通信中のため、通信できませんでした。 もう一度実行してください。"});
  // Lets the other work report back before the logger is compared, and before the local flag
  // handed to Occupy goes out of scope.
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return occupied; }));
  EXPECT_EQ(sim.Control("get pressure"), before);
}

}  // namespace
}  // namespace aq50::device_settings
