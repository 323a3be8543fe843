// The names send and the LCD send as the window runs them: their link calls
// on the device worker while the calling thread keeps turning, the sending
// flag up until the outcome is back, and the busy message for a send that
// cannot start within 1000 ms because other device work runs.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "events_until.h"
#include "aq50/settings_table.h"
#include "lcd_session.h"
#include "names_session.h"
#include "settings_fixture.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::device_settings {
namespace {

// One send of each kind to the selected loggers, with what the loggers hold
// afterwards when it ran.
struct SendCase {
  const char* what;
  // Starts the send on the session it makes; `done` hears the result.
  std::function<void(device::DeviceAccess&, DeviceList&, std::function<void(const SendResult&)> done,
                     std::shared_ptr<SendingState>& session)>
      start;
  std::function<void(test::SimLogger&)> expectOnLogger;
};

class SendQueueTest : public SettingsTest {
 protected:
  // Delivers events until the condition holds or the generous bound passes.
  template <typename Condition>
  static bool EventsUntil(Condition condition) {
    return test::EventsUntil(condition);
  }

  static std::vector<SendCase> Cases() {
    return {
        {"names",
         [](device::DeviceAccess& access, DeviceList& list, std::function<void(const SendResult&)> done,
            std::shared_ptr<SendingState>& session) {
           auto names = std::make_shared<NamesSession>(access, list, 2);
           EXPECT_EQ(names->Send(NameTexts{"LAB-3F", {"CO2", "T", "RH"}}, std::move(done)), NameBox::kNone);
           session = std::move(names);
         },
         [](test::SimLogger& sim) {
           const std::vector<std::string> words = Words(sim.Control("get names"));
           ASSERT_FALSE(words.empty());
           EXPECT_EQ(NameField(words[0]).toStdString(), "LAB-3F");
         }},
        {"LCD",
         [](device::DeviceAccess& access, DeviceList& list, std::function<void(const SendResult&)> done,
            std::shared_ptr<SendingState>& session) {
           auto lcd = std::make_shared<LcdSession>(access, list, 0, 2);
           lcd->Send(LcdChoice{std::nullopt, table::kLcdHumidityOnly, true}, std::move(done));
           session = std::move(lcd);
         },
         [](test::SimLogger& sim) { EXPECT_EQ(sim.Control("get lcd"), "ok unit=0 display=2 lock=1"); }},
    };
  }
};

TEST_F(SendQueueTest, OnTheWorkerASendRunsThereWhileTheCallingThreadKeepsTurning) {
  test::SimOptions paced;
  paced.paced = true;
  test::SimLogger& a = Plug(kIdA, 1, paced);
  test::SimLogger& b = Plug(kIdB, 2, paced);
  FindAndSelect({kIdA, kIdB});
  access_.UseWorker();
  for (const SendCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(5);
    std::optional<SendResult> result;
    std::shared_ptr<SendingState> session;
    c.start(access_, list_, [&result](const SendResult& r) { result = r; }, session);
    EXPECT_FALSE(result.has_value()) << "the call returns before the outcome";
    EXPECT_TRUE(session->sending()) << "the dialog's buttons stay grey meanwhile";
    EXPECT_TRUE(access_.IsBusy());
    ASSERT_TRUE(EventsUntil([&] { return result.has_value(); }));
    ticker.stop();
    EXPECT_FALSE(session->sending());
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->counted, 2);
    EXPECT_GT(ticks, 5) << "the calling thread kept turning while the loggers were served";
    EXPECT_EQ(Texts(), std::vector<std::string>{"送信が終了しました。"});
    c.expectOnLogger(a);
    c.expectOnLogger(b);
  }
  // The caches followed on this thread.
  EXPECT_EQ(list_.Find(kIdB)->DeviceNameText().toStdString(), "LAB-3F");
  EXPECT_EQ(list_.Find(kIdA)->table[table::kLcdDisplay], table::kLcdHumidityOnly);
  EXPECT_EQ(list_.Find(kIdA)->table[table::kButtonLock], 1);
}

TEST_F(SendQueueTest, OnTheWorkerASendThatCannotStartWithin1000MsShowsTheBusyMessage) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  FindAndSelect({kIdA, kIdB});
  a.ControlOk("log clear");
  b.ControlOk("log clear");
  access_.UseWorker();
  for (const SendCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    bool longJobDone = false;
    access_.RunCommand([] { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }, nullptr,
                       [&longJobDone](bool) { longJobDone = true; });
    QElapsedTimer waited;
    waited.start();
    std::optional<SendResult> result;
    qint64 toldAfterMs = 0;
    std::shared_ptr<SendingState> session;
    c.start(access_, list_,
            [&](const SendResult& r) {
              result = r;
              toldAfterMs = waited.elapsed();
            },
            session);
    ASSERT_TRUE(EventsUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->busy);
    EXPECT_EQ(result->counted, 0);
    EXPECT_GE(toldAfterMs, 1000);
    EXPECT_FALSE(longJobDone) << "told while the other work still ran";
    EXPECT_FALSE(session->sending());
    EXPECT_EQ(Texts(), std::vector<std::string>{res::Text(kTextBusy).toStdString()}) << "the busy message alone";
    ASSERT_TRUE(EventsUntil([&] { return !access_.IsBusy(); }));
  }
  EXPECT_EQ(a.Control("log"), "ok") << "nothing reached the loggers";
  EXPECT_EQ(b.Control("log"), "ok");
}

}  // namespace
}  // namespace aq50::device_settings
