// Start, stop and receive end to end against virtual loggers: what each
// logger receives, byte for byte and in order (the logger's request log),
// the messages, the cache of the device list, and every check that stops an
// operation before anything is sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "events_until.h"
#include "../datafile/time_zone.h"
#include "app_prefs.h"
#include "aq50/le_bytes.h"
#include "device_detection.h"
#include "no_view.h"
#include "recording_session.h"
#include "sim_logger.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"

namespace aq50::recording {

using bytes::LeReader;
namespace {

// Tests look loggers up by these IDs, since a position in the list changes when entries are moved
// or removed.
constexpr uint32_t kIdA = 0x00A50001;
constexpr uint32_t kIdB = 0x00A50002;

// One request of the logger's log: command, sub-code, data (hex).
struct Logged {
  // All three parts stay text, with upper-case hex digits, and are compared as strings.
  std::string cmd, sub, data;
};

// Splits a reply of the form "ok cmd:sub:data cmd:sub:data ..." into its requests, oldest first. A
// reply of just "ok" gives an empty list. Each word must hold two colons; the data after the
// second may be empty.
std::vector<Logged> ParseLog(const std::string& reply) {
  std::istringstream in(reply);
  std::string word;
  in >> word;  // "ok"
  std::vector<Logged> out;
  while (in >> word) {
    const size_t a = word.find(':');
    const size_t b = word.find(':', a + 1);
    out.push_back({word.substr(0, a), word.substr(a + 1, b - a - 1), word.substr(b + 1)});
  }
  return out;
}

// Two upper-case digits a byte, high half first, so that results compare directly with the data in
// the log.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Brings the lower-case output of QByteArray::toHex to the case of the log. The cast matters
// because toupper is undefined for negative char values.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The 42 data bytes of the start command as the logger expects them.
struct StartBytes {
  // The defaults describe an immediate endless start at one minute, the same interval a fresh
  // RecordingForm has chosen. Tests set only what differs.
  uint16_t interval = 60;
  int64_t start = 0;
  uint8_t startMode = 0, recordMode = 0;
  uint32_t delay = 0;
  // This is the order on the wire. ChannelLimit has upper before lower, so values copied from a
  // form must be swapped.
  std::array<std::array<uint16_t, 3>, 3> limits{};  // judgement, lower, upper
  uint8_t powerSaving = 0;

  // Lays the fields out at their fixed offsets. Bytes that no field covers (16, 17, 33 to 37 and
  // 39 to 41) stay zero and are compared as zero too.
  std::string Hex() const {
    std::vector<uint8_t> b(42, 0);
    // Low byte first: 3600 is 0x0E10 and is written as 10 0E.
    auto put16 = [&](size_t at, uint16_t v) {
      b[at] = static_cast<uint8_t>(v);
      b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](size_t at, uint32_t v) {
      put16(at, static_cast<uint16_t>(v));
      put16(at + 2, static_cast<uint16_t>(v >> 16));
    };
    put16(0, interval);
    // The start time takes eight bytes, written as its low half and then its high half.
    put32(2, static_cast<uint32_t>(start));
    put32(6, static_cast<uint32_t>(static_cast<uint64_t>(start) >> 32));
    b[10] = startMode;
    b[11] = recordMode;
    put32(12, delay);
    // Each channel takes five bytes: one for the judgement time, two for the lower limit, two for
    // the upper.
    const size_t at[] = {18, 23, 28};
    for (size_t k = 0; k < 3; ++k) {
      b[at[k]] = static_cast<uint8_t>(limits[k][0]);
      put16(at[k] + 1, limits[k][1]);
      put16(at[k] + 3, limits[k][2]);
    }
    b[38] = powerSaving;
    // Needs the namespace, because inside this struct the name Hex means this method.
    return recording::Hex(b);
  }
};

// Runs a real session, device access and detection against virtual loggers, with the user's side
// scripted. A test plugs loggers, calls FindAndSelect, runs an operation and then compares each
// logger's request log, the messages and the recorded hook calls. Unless a test calls UseWorker,
// operations are over when the call returns, which the helpers Start, Stop, StopSelected and
// Receive depend on.
class RecordingSessionTest : public ::testing::Test {
 protected:
  RecordingSessionTest() {
    access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
    // Set anew for each test, because a confirmed start with "do not show again" ticked changes
    // this preference to 1.
    AppPrefs::setConfirmRecStart(0);
    AppPrefs::setDateForm(0);
    RecordingHooks hooks;
    // Three answers are possible: no value means cancelled, false means go ahead, and true means
    // go ahead and do not ask again.
    hooks.confirmStart = [this]() -> std::optional<bool> {
      ++confirmations_;
      return confirmAnswer_;
    };
    hooks.focusName = [this](NameField field) { focused_.push_back(static_cast<int>(field)); };
    hooks.setBusy = [this](bool busy) { busy_.push_back(busy); };
    hooks.redrawProperty = [this](int index) { redrawn_.push_back(index); };
    // Hands out the scripted times in order and then repeats the last one, so a single entry
    // freezes the clock. With an empty script the real time is used. A start reads the clock once
    // to check the form and once more for each logger.
    hooks.clock = [this] {
      if (clock_.empty()) return QDateTime::currentSecsSinceEpoch();
      const qint64 t = clock_.front();
      if (clock_.size() > 1) clock_.pop_front();
      return t;
    };
    session_.SetHooks(hooks);
  }

  // The reference stays valid when further loggers are plugged, since the vector holds pointers
  // and only those move.
  test::SimLogger& Plug(uint32_t id, int com, std::vector<std::string> faults = {}, bool paced = false) {
    test::SimOptions options;
    options.id = id;
    options.com = com;
    options.faults = std::move(faults);
    options.paced = paced;
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  // Finds the plugged loggers, selects them and starts every log afresh.
  void FindAndSelect() {
    // Has to come after every Plug call, as detection fills the list from the loggers present at
    // that moment.
    detection_.StartUp();
    for (DeviceEntry& e : list_) e.selected = 1;
    // Detection talks to the loggers as well. Without this its requests would stand at the head of
    // each log and break the exact comparisons.
    for (auto& sim : sims_) sim->ControlOk("log clear");
  }

  static std::vector<Logged> Log(test::SimLogger& sim) { return ParseLog(sim.Control("log")); }
  // Leaves out the data, for tests that check only which requests came and in what order.
  static std::vector<std::string> Commands(test::SimLogger& sim) {
    std::vector<std::string> out;
    for (const Logged& l : Log(sim)) out.push_back(l.cmd + ":" + l.sub);
    return out;
  }
  // The limits the logger holds now, as the start sends them back.
  static std::array<std::array<uint16_t, 3>, 3> TableLimits(const DeviceEntry& entry) {
    // Reads the cached table of the list entry and sends nothing to the logger. A successful start
    // rewrites that cache, so limits meant as "before the start" must be taken before it.
    const LeReader in(entry.table);
    std::array<std::array<uint16_t, 3>, 3> out{};
    for (size_t k = 0; k < 3; ++k) {
      // Puts the values in the order of StartBytes::limits, so the two arrays can be assigned and
      // compared as they are.
      out[k] = {in.U8(table::kChannel[k].judgement), in.U16(table::kChannel[k].lower),
                in.U16(table::kChannel[k].upper)};
    }
    return out;
  }

  // The operations as a session driven directly runs them: over before the
  // call returns.
  OperationReport Start(const RecordingForm& form) {
    // The callback writes to a local variable, which is sound only while the outcome comes before
    // the return. Tests on the worker must therefore call the session themselves. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::optional<OperationReport> out;
    session_.Start(form, [&out](const OperationReport& r) { out = r; });
    EXPECT_TRUE(out.has_value()) << "told before the call returned";
    return out.value_or(OperationReport{});
  }
  OperationReport Stop() {
    std::optional<OperationReport> out;
    session_.Stop([&out](const OperationReport& r) { out = r; });
    EXPECT_TRUE(out.has_value()) << "told before the call returned";
    return out.value_or(OperationReport{});
  }
  // Stops without asking. The number expected is how many loggers the question was asked for, so
  // that loggers gone since then can be noticed.
  OperationReport StopSelected(int expected) {
    std::optional<OperationReport> out;
    session_.StopSelected(expected, [&out](const OperationReport& r) { out = r; });
    EXPECT_TRUE(out.has_value()) << "told before the call returned";
    return out.value_or(OperationReport{});
  }
  std::optional<RecordingForm> Receive(const RecordingForm& form) {
    // A separate flag is needed here: an empty result is a proper answer for a refused or failed
    // receive and would look the same as a callback that never came.
    bool told = false;
    std::optional<RecordingForm> out;
    session_.Receive(form, [&](const std::optional<RecordingForm>& r) {
      told = true;
      out = r;
    });
    EXPECT_TRUE(told) << "told before the call returned";
    return out;
  }

  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto& m : ui_.messages) out.push_back(m.text);
    return out;
  }

  // Delivers events until the condition holds or the generous bound passes.
  template <typename Condition>
  static bool EventsUntil(Condition condition) {
    return test::EventsUntil(condition);
  }

  void ExpectIdle() {
    EXPECT_FALSE(access_.lock().IsHeld());
    // An operation refused early may never have entered the busy state, so an empty record is
    // fine. Once entered, the last entry must be the one that left it.
    if (!busy_.empty()) {
      EXPECT_FALSE(busy_.back()) << "the busy state is left";
    }
  }

  // The order of these members matters. Each is built after the ones it refers to and destroyed
  // before them: the session after the list and the device access, the loggers after the port
  // folder they live in.
  test::PortDir ports_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_, [](int) {}};
  DeviceList list_;
  test::NoView view_;
  DeviceDetection detection_{list_, access_, view_, view_};
  RecordingSession session_{list_, access_};
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
  // By default the user confirms and leaves "do not show again" clear.
  std::optional<bool> confirmAnswer_ = false;
  int confirmations_ = 0;
  // Name boxes that were given the focus, as NameField numbers with 0 for the device name.
  std::vector<int> focused_;
  std::vector<bool> busy_;
  std::vector<int> redrawn_;
  std::deque<qint64> clock_;
};

// A valid form that uses every name and so brings out the longest run of requests. The refusal
// cases also start from it and spoil one thing each.
RecordingForm NamedOneTimeForm() {
  RecordingForm form;
  form.oneTime = true;
  form.powerSaving = true;
  form.intervalIndex = 3;  // 10 s
  form.setNames = true;
  form.names = {QString::fromUtf8("倉庫-1"), "CO2", QString::fromUtf8("温度"), QString::fromUtf8("湿度")};
  return form;
}

// ---- Start ------------------------------------------------------------------

TEST_F(RecordingSessionTest, ImmediateOneTimeStartWithNamesOnTwoLoggersInListOrder) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  FindAndSelect();
  ASSERT_EQ(list_.size(), 2u);
  ASSERT_TRUE(list_.Move(1, 0));  // B first: the list's order, not the ports'
  // Taken before the start, which rewrites the cache. The tab's limits are inactive, so these are
  // the values the start has to send back unchanged.
  const auto limitsA = TableLimits(*list_.Find(kIdA));
  const auto limitsB = TableLimits(*list_.Find(kIdB));
  const qint64 t0 = 1'800'000'000;
  // The first time goes to the form check, the second to B, which now leads the list, and the
  // third to A.
  clock_ = {t0, t0 + 1, t0 + 2};

  const OperationReport report = Start(NamedOneTimeForm());
  ASSERT_EQ(report.outcome, Outcome::kDone);
  ASSERT_EQ(report.loggers.size(), 2u);
  EXPECT_EQ(report.loggers[0].id, kIdB);
  EXPECT_EQ(report.loggers[1].id, kIdA);
  EXPECT_EQ(confirmations_, 1);
  EXPECT_EQ(AppPrefs::confirmRecStart(), 0) << "\"do not show again\" was clear";
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextRecordingStarted)}));
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Information);
  // One redraw, of the first entry, although two loggers changed.
  EXPECT_EQ(redrawn_, (std::vector<int>{0}));
  ExpectIdle();

  const QByteArray device = text::ToShiftJis(QString::fromUtf8("倉庫-1"));
  // Pairs each logger with the limits it held and the clock value it was served at, so B has the
  // earlier time.
  for (auto [sim, id, limits, t] : {std::tuple{&b, kIdB, limitsB, t0 + 1}, std::tuple{&a, kIdA, limitsA, t0 + 2}}) {
    SCOPED_TRACE(id);
    const std::vector<Logged> log = Log(*sim);
    // The start command goes out first, so recording begins even if a later step fails. The names
    // follow, and the infrared step closes the sequence.
    ASSERT_EQ(Commands(*sim), (std::vector<std::string>{"3D:00", "50:00", "60:01", "60:00", "21:00", "20:00"}));
    StartBytes start;
    start.interval = 10;
    start.start = t;
    // 0x80 marks a one-time recording; an endless one sends 0.
    start.recordMode = 0x80;
    start.limits = limits;
    start.powerSaving = 1;
    EXPECT_EQ(log[0].data, start.Hex()) << "the logger keeps its own limits";
    // Channel names travel as 16 bytes, filled up with zeros when shorter.
    const std::string ch1 = Upper(QByteArray("CO2").leftJustified(16, '\0').toHex().toStdString());
    const std::string ch2 = Upper(text::ToShiftJis(QString::fromUtf8("温度")).leftJustified(16, '\0').toHex().toStdString());
    // 64 hex digits are 32 bytes, which is exactly the names of Ch.1 and Ch.2 side by side.
    EXPECT_EQ(log[1].data.substr(0, 64), ch1 + ch2);
    // The name takes 6 bytes in Shift_JIS, two for each kanji and one each for the hyphen and the
    // digit. The first 16 bytes are compared, so the zeros after it count as well.
    EXPECT_EQ(log[2].data.substr(0, 32), Upper(device.leftJustified(16, '\0').toHex().toStdString()));
    EXPECT_EQ(log[5].data, "0001") << "the third flag as read (0), infrared allowed";

    // From here on the device list is checked: it must show the new names and settings without
    // another detection.
    const DeviceEntry& entry = *list_.Find(id);
    EXPECT_EQ(entry.DeviceNameBytes(), device);
    EXPECT_EQ(entry.ChannelNameText(2), QString::fromUtf8("温度"));
    const LeReader cache(entry.table);
    EXPECT_EQ(cache.U16(table::kInterval), 10);
    EXPECT_EQ(cache.U8(table::kRecordMode), 0x80);
    // The cached table is read here as 32 bits, so the comparison uses the low half of the start
    // time.
    EXPECT_EQ(cache.U32(table::kStartTime), static_cast<uint32_t>(t));
    EXPECT_EQ(cache.U8(table::kPowerSaving), 1);
  }
  EXPECT_EQ(b.Control("get state"), "ok recording");
}

TEST_F(RecordingSessionTest, EndlessStartSendsNoPowerSavingNoNamesAndTheTabsLimits) {
  test::SimLogger& a = Plug(kIdA, 1);
  FindAndSelect();
  clock_ = {1'800'000'000};
  RecordingForm form;
  form.powerSaving = true;  // chosen before endless: not sent
  form.intervalIndex = 14;
  form.limits.active = true;
  // Written as judgement, upper, lower. The bytes expected further down have the limits the other
  // way round: {5, 1500, 400} is sent as 5, 400, 1500.
  form.limits.channels = {ChannelLimit{5, 1500, 400}, ChannelLimit{0, 1300, 1100}, ChannelLimit{255, 0xEEEE, 1300}};

  ASSERT_EQ(Start(form).outcome, Outcome::kDone);
  // The names are not to be set in this form, so no request 50 or 60 may appear between the start
  // command and the infrared step.
  ASSERT_EQ(Commands(a), (std::vector<std::string>{"3D:00", "21:00", "20:00"}));
  StartBytes start;
  start.interval = 3600;
  start.start = 1'800'000'000;
  start.limits = {{{5, 400, 1500}, {0, 1100, 1300}, {255, 1300, 0xEEEE}}};
  EXPECT_EQ(Log(a)[0].data, start.Hex());
  // The logger was not read again, so these limits can only come from the update after the start.
  EXPECT_EQ(TableLimits(list_[0]), start.limits) << "the cache holds the limits sent";
}

TEST_F(RecordingSessionTest, ReservedStartPastADaylightSavingChangeUsesThatDatesOffset) {
  ScopedTimeZone zone(kCentralEuropeRule);
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  FindAndSelect();
  // Now: 2027-03-20 12:00 CET; the start: 2027-04-10 12:00 CEST = 10:00 UTC.
  const qint64 now = QDateTime(QDate(2027, 3, 20), QTime(11, 0), Qt::UTC).toSecsSinceEpoch();
  const qint64 start = QDateTime(QDate(2027, 4, 10), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
  // The form is checked at now, the first logger is reached 3 s later and the second 4 s later.
  clock_ = {now, now + 3, now + 4};
  RecordingForm form;
  form.reserved = true;
  form.reservedDate = QDate(2027, 4, 10);
  form.reservedTime = QTime(12, 0);

  ASSERT_EQ(Start(form).outcome, Outcome::kDone);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextRecordingReserved)}));
  for (auto [sim, t] : {std::pair{&a, now + 3}, std::pair{&b, now + 4}}) {
    StartBytes expected;
    // The start time is the same for both loggers; only the delay differs.
    expected.start = start;
    expected.startMode = 1;
    // The delay counts from the moment this logger is reached, not from the form check. From now
    // to the start are 20 days and 23 hours, 1810800 s, an hour short of 21 days because of the
    // change. The loggers get 1810797 and 1810796 s, so both begin at the same moment.
    expected.delay = static_cast<uint32_t>(start - t);
    expected.limits = TableLimits(list_[sim == &a ? 0 : 1]);
    EXPECT_EQ(Log(*sim)[0].data, expected.Hex());
    // A reserved start leaves the logger waiting, where an immediate one leaves it "recording".
    EXPECT_EQ(sim->Control("get state"), "ok armed");
  }
}

TEST_F(RecordingSessionTest, AReservedTimeThatPassesDuringTheStartStartsNowWithTheActualTime) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  FindAndSelect();
  const qint64 now = QDateTime::currentSecsSinceEpoch() + 3600;
  const QDateTime reserved = QDateTime::fromSecsSinceEpoch(now + 2);
  // The reserved time is still ahead when the form is checked and when the first logger is
  // reached, which gets a delay of 1 s.
  clock_ = {now, now + 1, now + 9};  // the second logger is reached 7 s after the reserved time
  RecordingForm form;
  form.reserved = true;
  form.reservedDate = reserved.date();
  form.reservedTime = reserved.time();

  ASSERT_EQ(Start(form).outcome, Outcome::kDone);
  StartBytes first;
  first.start = now + 2;
  first.startMode = 1;
  first.delay = 1;
  first.limits = TableLimits(list_[0]);
  EXPECT_EQ(Log(a)[0].data, first.Hex());
  // Copied from the first, so the start mode stays 1: the logger is still sent a reserved start,
  // only one without delay.
  StartBytes second = first;
  second.start = now + 9;
  second.delay = 0;
  second.limits = TableLimits(list_[1]);
  EXPECT_EQ(Log(b)[0].data, second.Hex()) << "delay 0 and the time it really starts, never a negative delay";
}

TEST_F(RecordingSessionTest, EveryRefusalShowsItsMessageAndSendsNothing) {
  test::SimLogger& a = Plug(kIdA, 1);
  FindAndSelect();
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Reserving exactly this second is refused, so a reserved time has to lie after the clock and
  // not merely at it.
  const QDateTime nowLocal = QDateTime::fromSecsSinceEpoch(now);
  struct Case {
    const char* what;
    std::function<void(RecordingForm&)> change;
    QString message;
    int focus = -1;
    // Tells where the operation stopped. 0 means it was refused before the confirmation, as for a
    // missing selection or a bad name; 1 means the user was asked first, as for the start time,
    // the interval and empty names.
    int confirmations = 1;
    bool select = true;
    std::optional<bool> confirm = false;
  };
  const Case cases[] = {
      {"nothing selected", [](RecordingForm&) {}, res::Text(kTextSelectToCommunicate), -1, 0, false},
      {"device name too long", [](RecordingForm& f) { f.names[0] = QString(33, 'n'); },
       QString::fromUtf8("32文字以内で入力してください。　<機器名称 ： >"), 0, 0},
      {"Ch.3 name too long", [](RecordingForm& f) { f.names[3] = QString(9, QChar(0x6e29)); },
       QString::fromUtf8("16文字以内で入力してください。　<CH.3 : >"), 3, 0},
      {"a character Shift_JIS cannot hold", [](RecordingForm& f) { f.names[1] = QString(QChar(0xD55C)); },
       QString::fromUtf8("データロガーに保存できない文字が含まれています。　<CH.1 : >"), 1, 0},
      {"confirmation cancelled", [](RecordingForm&) {}, QString(), -1, 1, true, std::nullopt},
      {"reserved start in this very second",
       [&](RecordingForm& f) {
         f.reserved = true;
         f.reservedDate = nowLocal.date();
         f.reservedTime = nowLocal.time();
       },
       res::Text(kTextStartInPast)},
      {"no interval", [](RecordingForm& f) { f.intervalIndex = kNoInterval; }, res::Text(kTextBadInterval)},
      {"an empty Ch.3 name", [](RecordingForm& f) { f.names[3].clear(); }, res::Text(kTextNamesEmpty)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture serves all cases, so what the previous one recorded has to go first, or the
    // exact counts below would include it.
    ui_.messages.clear();
    focused_.clear();
    confirmations_ = 0;
    confirmAnswer_ = c.confirm;
    // Frozen at the second used for nowLocal. With the real clock the reserved case could slip
    // into the past and no longer test the equal time.
    clock_ = {now};
    list_[0].selected = c.select ? 1 : 0;
    RecordingForm form = NamedOneTimeForm();
    c.change(form);
    EXPECT_EQ(Start(form).outcome, Outcome::kRefused);
    // Cancelling is the user's own choice and is not answered with a message.
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      ASSERT_EQ(ui_.messages.size(), 1u);
      EXPECT_EQ(ui_.messages[0].text, c.message);
    }
    EXPECT_EQ(focused_, c.focus < 0 ? std::vector<int>{} : std::vector<int>{c.focus});
    EXPECT_EQ(confirmations_, c.confirmations);
    ExpectIdle();
    // A bare "ok" is an empty log. It has not been cleared since the first case, so a request from
    // any earlier case would show up here too.
    EXPECT_EQ(a.Control("log"), "ok") << "nothing reached the logger";
  }
}

TEST_F(RecordingSessionTest, ConfirmationSwitchedOffIsSkippedAndTheLockHeldElsewhereSendsNothing) {
  test::SimLogger& a = Plug(kIdA, 1);
  FindAndSelect();
  confirmAnswer_ = true;  // "do not show again" ticked
  // Stands for other device work holding the lock, so the start can get no further than the
  // confirmation.
  ASSERT_TRUE(access_.lock().TryAcquire(0));
  EXPECT_EQ(Start(RecordingForm{}).outcome, Outcome::kRefused);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextBusy)}));
  EXPECT_EQ(a.Control("log"), "ok");
  // Needed for the second start below, which would otherwise be refused as busy again.
  access_.lock().Release();
  // The choice is stored although the start itself was refused, as the user made it before the
  // lock was tried.
  EXPECT_EQ(AppPrefs::confirmRecStart(), 1);

  ui_.messages.clear();
  EXPECT_EQ(Start(RecordingForm{}).outcome, Outcome::kDone);
  // The count still includes the first start, so 1 means that the second one did not ask.
  EXPECT_EQ(confirmations_, 1) << "not asked again";
}

TEST_F(RecordingSessionTest, AFailingNameCommandStillAllowsInfraredAndIsReported) {
  // The logger answers request 50, the channel names, with a failing status, while the start
  // command before it succeeds.
  test::SimLogger& a = Plug(kIdA, 1, {"kind=status,cmd=0x50,count=0"});
  FindAndSelect();
  const OperationReport report = Start(NamedOneTimeForm());
  EXPECT_EQ(report.outcome, Outcome::kFailed);
  ASSERT_EQ(report.loggers.size(), 1u);
  EXPECT_NE(report.loggers[0].code, 0);
  const std::vector<std::string> commands = Commands(a);
  // Only the two ends of the list and the missing 60:01 are checked, since how often the failing
  // request is repeated is not fixed here. The size check guards the index counted back from the
  // end.
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands.front(), "3D:00");
  EXPECT_EQ(commands[commands.size() - 2], "21:00");
  EXPECT_EQ(commands.back(), "20:00") << "the infrared step runs after a failed name command";
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "60:01"), 0) << "no device name after failed channel names";
  ASSERT_EQ(ui_.messages.size(), 1u);
  // The message has to carry the same code as the report, so the user can see which failure it
  // was.
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("%1").arg(report.loggers[0].code)));
  EXPECT_EQ(LeReader(list_[0].table).U8(table::kRecordMode), 0x80) << "the start itself succeeded: cache updated";
}

// ---- Stop -------------------------------------------------------------------

TEST_F(RecordingSessionTest, StopAsksFirstNoSendsNothingYesStopsEveryLoggerInListOrder) {
  test::SimLogger& a = Plug(kIdA, 1);
  test::SimLogger& b = Plug(kIdB, 2);
  FindAndSelect();
  // Brings both loggers into the recording state, so that "idle" further down is the effect of the
  // stop.
  a.ControlOk("recording on");
  b.ControlOk("recording on");
  list_.Move(1, 0);

  // After a No the question must be the only message: the user declined, and nothing went wrong.
  ui_.answers = {MessageAnswer::No};
  EXPECT_EQ(Stop().outcome, Outcome::kRefused);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextStopQuestion)}));
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Question);
  EXPECT_EQ(a.Control("log"), "ok");
  EXPECT_EQ(b.Control("log"), "ok");

  ui_.messages.clear();
  ui_.answers = {MessageAnswer::Yes};
  const OperationReport report = Stop();
  ASSERT_EQ(report.outcome, Outcome::kDone);
  ASSERT_EQ(report.loggers.size(), 2u);
  EXPECT_EQ(report.loggers[0].id, kIdB);
  EXPECT_EQ(report.loggers[1].id, kIdA);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextStopQuestion), res::Text(kTextRecordingStopped)}));
  for (test::SimLogger* sim : {&a, &b}) {
    // A stop is a single request, with no reading or infrared step around it.
    EXPECT_EQ(Commands(*sim), (std::vector<std::string>{"32:00"}));
    EXPECT_EQ(sim->Control("get state"), "ok idle");
  }
  ExpectIdle();

  // With nothing selected the selection message comes alone, so the check runs before the question
  // is asked.
  for (DeviceEntry& e : list_) e.selected = 0;
  ui_.messages.clear();
  EXPECT_EQ(Stop().outcome, Outcome::kRefused);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextSelectToCommunicate)}));
}

// A logger that leaves the list while the confirmation is open (the poll ran
// meanwhile) is reached by nothing: success is told only for the loggers
// reached, and a run that reached none is no success.
TEST_F(RecordingSessionTest, LoggersThatLeftTheListBeforeSendingAreNeverReportedAsDone) {
  test::SimLogger& a = Plug(kIdA, 1);
  Plug(kIdB, 2);
  FindAndSelect();
  struct Case {
    const char* what;
    std::vector<uint32_t> leaving;
    std::vector<QString> texts;
    // Number of loggers the report may list. Those that left are not in it, not even with an error
    // code.
    size_t reached;
  };
  const Case cases[] = {
      {"every selected logger left",
       {kIdA, kIdB},
       {res::Text(kTextLoggerVanished)},
       0},
      {"one of two left",
       {kIdB},
       {res::Text(kTextRecordingStarted), res::Text(kTextLoggerVanished)},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    // Copies of the entries, selection included, because the hook below removes the originals from
    // the list.
    const std::vector<DeviceEntry> before(list_.begin(), list_.end());
    // Takes the loggers away while the confirmation is open, after the start has already passed
    // its selection check, and then confirms. This is the moment at which a poll could change the
    // list.
    session_.hooks().confirmStart = [&]() -> std::optional<bool> {
      // The position is looked up for each ID in turn, because every removal shifts the entries
      // behind it.
      for (uint32_t id : c.leaving) list_.RemoveAt(*list_.IndexOf(id));
      return false;
    };
    const OperationReport report = Start(RecordingForm{});
    // Failed in both cases: one logger started out of two is not a full success, even though the
    // message for the started one is shown first.
    EXPECT_EQ(report.outcome, Outcome::kFailed);
    EXPECT_EQ(report.loggers.size(), c.reached);
    EXPECT_EQ(Texts(), c.texts);
    ExpectIdle();
    // Restores the full list for the next case.
    list_.Clear();
    for (const DeviceEntry& e : before) list_.Append(e);
  }
  // The log covers both cases together. One set of requests means the first case, where all had
  // left, sent nothing.
  EXPECT_EQ(Commands(a), (std::vector<std::string>{"3D:00", "21:00", "20:00"})) << "only the one still listed";

  // The stop: the question was asked for two, one is gone when it is sent.
  ui_.messages.clear();
  // B is still listed. One logger is stopped where two were expected, which gives the success
  // message and then the one about the missing logger.
  list_.RemoveAt(*list_.IndexOf(kIdA));
  const OperationReport stopped = StopSelected(2);
  EXPECT_EQ(stopped.outcome, Outcome::kFailed);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextRecordingStopped), res::Text(kTextLoggerVanished)}));
  ui_.messages.clear();
  list_.Clear();
  // The list is empty now, so only the missing logger is told.
  EXPECT_EQ(StopSelected(1).outcome, Outcome::kFailed);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextLoggerVanished)})) << "nothing stopped: no success";
}

// ---- Receive ----------------------------------------------------------------

TEST_F(RecordingSessionTest, ReceiveReadsOneLoggersSettingIntoTheForm) {
  test::SimLogger& a = Plug(kIdA, 1);
  Plug(kIdB, 2);
  FindAndSelect();
  // Interval 300 s, started with the button, one-time, power saving on, limits.
  a.ControlOk("set table 0 2C01");
  // Two bytes from offset 10: 02 is the start with the button and 80 the one-time mode, the same
  // two fields the start command has at bytes 10 and 11.
  a.ControlOk("set table 10 0280");
  a.ControlOk("set table 37 01");
  // Two-byte values are stored low byte first, so B80B is 3000 and E803 is 1000. The lower limit
  // comes before the upper in the table.
  a.ControlOk("set table 17 07B80BE803");  // Ch.1: judgement 7, lower 3000, upper 1000 (as stored)
  a.ControlOk("set name ROOM-101");

  RecordingForm before;
  // Both flags are set beforehand, as a receive must fill in values without switching these
  // choices of the user.
  before.setNames = true;
  before.limits.active = true;
  EXPECT_FALSE(Receive(before)) << "two loggers selected";
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextSelectOneToReceive)}));

  ui_.messages.clear();
  // Leaves only the first logger selected, which a receive requires.
  list_[1].selected = 0;
  const std::optional<RecordingForm> form = Receive(before);
  ASSERT_TRUE(form);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextSettingsReceived) + "\n\n" +
                                           res::Text(kTextButtonStartNote)}));
  EXPECT_FALSE(form->reserved) << "a button start shows as immediate";
  // 2C01 is 0x012C, 300 s, and entry 9 of the interval table is 5 minutes.
  EXPECT_EQ(form->intervalIndex, 9);
  EXPECT_TRUE(form->oneTime);
  EXPECT_TRUE(form->powerSaving);
  EXPECT_EQ(form->names[0], "ROOM-101");
  EXPECT_EQ(form->names[1], "CO2") << "the virtual logger's own channel name";
  EXPECT_TRUE(form->setNames) << "the names flag stays";
  EXPECT_TRUE(form->limits.active) << "the limits flag stays";
  // Back in the order judgement, upper, lower. The upper limit is below the lower one here and is
  // still taken over as stored, without a check.
  EXPECT_EQ(form->limits.channels[0], (ChannelLimit{7, 1000, 3000}));
  // The requests of one receive only, since the attempt with two loggers selected was refused
  // before anything was sent.
  EXPECT_EQ(Commands(a), (std::vector<std::string>{"51:00", "55:00", "55:01", "55:02"}));
  EXPECT_EQ(redrawn_, (std::vector<int>{0}));

  // An interval the table does not list leaves nothing chosen; failure leaves the form.
  a.ControlOk("set table 0 0700");
  ui_.messages.clear();
  const std::optional<RecordingForm> odd = Receive(before);
  ASSERT_TRUE(odd);
  // 0700 is 7 s, which is not in the table. The receive still succeeds and leaves the user to
  // choose an interval.
  EXPECT_EQ(odd->intervalIndex, kNoInterval);
  a.ControlOk("fault kind=no-answer,count=0");
  ui_.messages.clear();
  // No form comes back on failure, so the caller keeps the one it has.
  EXPECT_FALSE(Receive(before));
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextCommunicationFailed)}));
  ExpectIdle();
}

// ---- On the device worker ----------------------------------------------------

// As in the window: the link calls of a start run on the device worker, each
// logger's time read there just before its start command, while the calling
// thread returns at once and keeps turning until the outcome comes back.
TEST_F(RecordingSessionTest, OnTheWorkerTheStartRunsThereWhileTheCallingThreadKeepsTurning) {
  test::SimLogger& a = Plug(kIdA, 1, {}, true);
  test::SimLogger& b = Plug(kIdB, 2, {}, true);
  FindAndSelect();
  // Called after detection, which the fixture expects to be finished when StartUp returns. From
  // here on an operation returns before its outcome is known, and events must be delivered for it
  // to arrive.
  access_.UseWorker();
  std::vector<const QThread*> clockThreads;
  // Replaces the scripted clock to note the thread of each reading. The vector needs no lock: the
  // first reading is made before the work is handed over, the others follow one another on the
  // worker, and the test looks at it only after the outcome.
  session_.hooks().clock = [&clockThreads] {
    clockThreads.push_back(QThread::currentThread());
    return QDateTime::currentSecsSinceEpoch();
  };
  int ticks = 0;
  QTimer ticker;
  // The timer can only fire while this thread delivers events, so the count shows whether the
  // thread was blocked.
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(5);

  std::optional<OperationReport> report;
  session_.Start(NamedOneTimeForm(), [&report](const OperationReport& r) { report = r; });
  EXPECT_FALSE(report.has_value()) << "the call returns before the outcome";
  // The busy state is entered before the call returns, so a page never has a moment in which a
  // second operation could be begun.
  EXPECT_EQ(busy_, std::vector<bool>{true});
  EXPECT_TRUE(access_.IsBusy());
  // Stops the test if no outcome came, because the report is read through the optional below.
  ASSERT_TRUE(EventsUntil([&] { return report.has_value(); }));
  ticker.stop();

  EXPECT_EQ(report->outcome, Outcome::kDone);
  EXPECT_EQ(Texts(), (std::vector<QString>{res::Text(kTextRecordingStarted)}));
  const QThread* here = QThread::currentThread();
  // Exactly three readings in this order: one for the form check, then one for each logger.
  EXPECT_EQ(clockThreads, (std::vector<const QThread*>{here, access_.workerThread(), access_.workerThread()}))
      << "the form is checked here, each logger's time is read on the worker";
  EXPECT_GT(ticks, 5) << "the calling thread kept turning while the loggers were served";
  for (test::SimLogger* sim : {&a, &b}) {
    EXPECT_EQ(Commands(*sim), (std::vector<std::string>{"3D:00", "50:00", "60:01", "60:00", "21:00", "20:00"}));
  }
  // Read from the calling thread as soon as the outcome is told, so the list has to be updated
  // before the callback runs.
  EXPECT_EQ(list_.Find(kIdB)->DeviceNameText(), QString::fromUtf8("倉庫-1")) << "the cache follows on this thread";
  EXPECT_EQ(LeReader(list_.Find(kIdA)->table).U8(table::kRecordMode), 0x80);
  EXPECT_EQ(redrawn_, (std::vector<int>{0}));
  ExpectIdle();
}

// A start, stop or receive that cannot begin within 1000 ms because other
// device work runs is dropped with the busy message: nothing reaches the
// logger and the page leaves its busy state.
TEST_F(RecordingSessionTest, OnTheWorkerAnOperationThatCannotStartWithin1000MsShowsTheBusyMessage) {
  test::SimLogger& a = Plug(kIdA, 1);
  FindAndSelect();
  access_.UseWorker();
  // One answer is enough, since of the three operations only the stop puts a question through the
  // user interface. The start is confirmed by its hook.
  ui_.answers = {MessageAnswer::Yes};  // the stop question
  struct Case {
    const char* what;
    // Begins the operation and calls over once its outcome has been told, which lets the three
    // different callbacks share one loop.
    std::function<void(std::function<void()> over)> run;
    std::vector<QString> texts;
  };
  const Case cases[] = {
      {"start",
       [this](std::function<void()> over) {
         session_.Start(RecordingForm{}, [over](const OperationReport& r) {
           EXPECT_EQ(r.outcome, Outcome::kRefused);
           over();
         });
       },
       {res::Text(kTextBusy)}},
      {"stop",
       [this](std::function<void()> over) {
         session_.Stop([over](const OperationReport& r) {
           EXPECT_EQ(r.outcome, Outcome::kRefused);
           // An operation that was dropped reached no logger, so it may not list one.
           EXPECT_TRUE(r.loggers.empty());
           over();
         });
       },
       {res::Text(kTextStopQuestion), res::Text(kTextBusy)}},
      {"receive",
       [this](std::function<void()> over) {
         session_.Receive(RecordingForm{}, [over](const std::optional<RecordingForm>& form) {
           EXPECT_FALSE(form.has_value());
           over();
         });
       },
       {res::Text(kTextBusy)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    busy_.clear();
    bool longJobDone = false;
    // Occupies the worker for 2500 ms, well beyond the 1000 ms an operation waits for its turn.
    // The refusal therefore has to arrive while this work is still running.
    access_.RunCommand([] { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }, nullptr,
                       [&longJobDone](bool) { longJobDone = true; });
    QElapsedTimer waited;
    waited.start();
    bool over = false;
    qint64 overAfterMs = 0;
    c.run([&] {
      over = true;
      // Measured inside the callback, so time spent afterwards in the event loop is not counted.
      overAfterMs = waited.elapsed();
    });
    ASSERT_TRUE(EventsUntil([&] { return over; }));
    EXPECT_GE(overAfterMs, 1000);
    // Rules out that the operation simply waited for the worker to become free and was refused
    // afterwards.
    EXPECT_FALSE(longJobDone) << "told while the other work still ran";
    EXPECT_EQ(Texts(), c.texts);
    // Entered once and left once: a dropped operation must give the page back just as a finished
    // one does.
    EXPECT_EQ(busy_, (std::vector<bool>{true, false}));
    // Waits for the long work to end before the log is read. A dropped operation that was still
    // queued would run then and show up in it. The next case also needs a free worker to begin
    // with.
    ASSERT_TRUE(EventsUntil([&] { return !access_.IsBusy(); }));
    EXPECT_EQ(a.Control("log"), "ok") << "nothing reached the logger";
  }
}

}  // namespace
}  // namespace aq50::recording
