// The adjustment of one logger end to end against the virtual logger: what
// the logger holds afterwards (coefficients in its settings table, its history
// blocks), what the cached entry says, what the user was told, and the lines
// of "Adjustment.LOG" byte for byte.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <optional>

#include "adjustment_session.h"
#include "logger_state.h"
#include "aq50/reading_codes.h"
#include "settings_fixture.h"
#include "text_ids.h"
#include "worker_access.h"
#include "text_codec.h"

namespace aq50::adjust {
namespace {

using device_settings::kIdA;

// Builds a ticked slot with the point choice at 0, which means one point, so the second pair stays
// empty. `Two` sets the choice to 1 and fills both pairs.
SlotInput One(const char* before, const char* after) { return SlotInput{true, 0, before, after, {}, {}}; }
SlotInput Two(const char* before1, const char* after1, const char* before2, const char* after2) {
  return SlotInput{true, 1, before1, after1, before2, after2};
}

// The inputs are indexed by slot, not by channel number: slot 0 is CH1, slot 1 the reserved CO2
// slot, slot 2 CH2 and slot 3 CH3. A slot given as `{}` is unticked and takes no part in the send.
AdjustmentInputs Co2(const SlotInput& ch1) { return AdjustmentInputs{ch1, {}, {}, {}}; }
AdjustmentInputs Climate(const SlotInput& ch2, const SlotInput& ch3 = {}) {
  return AdjustmentInputs{SlotInput{}, SlotInput{}, ch2, ch3};
}

const QString kSendDone = QStringLiteral("送信が終了しました。");

// The formula must bring its own leading space and brackets, as in " (y=  1x + 20)", because the
// comparison with the shown question is exact and "CH:1 " already ends in a space.
QString ConfirmCo2(const QString& formula) {
  return QStringLiteral("CH:1 ") + formula + QStringLiteral("\nという補正式になります。\n\n送信してよろしいですか？");
}
// The climate question names both channels even when only one is corrected; the caller passes 変更なし
// for the one left alone.
QString ConfirmClimate(const QString& ch2, const QString& ch3) {
  return QStringLiteral("CH:2 ") + ch2 + QStringLiteral("\nCH:3 ") + ch3 +
         QStringLiteral("\nという補正式になります。\n\n送信してよろしいですか？");
}

// History records hold CO2 values as the logger's 16-bit codes, so expected values go through the
// same encoder. The cast is there because `raw` is signed.
int16_t Co2Code(int ppm) { return static_cast<int16_t>(reading::EncodeCo2(ppm)); }

// Each test drives a real session against one virtual logger and then compares four places: the
// logger itself, its cached entry, the messages shown and the log file. The helpers read the
// logger directly, so a wrong cached entry cannot hide a wrong write.
class AdjustmentTest : public device_settings::SettingsTest {
 protected:
  void SetUp() override {
    // The log is appended to across sends and outlives a test, so it has to go first for the
    // byte-for-byte comparisons to start from nothing.
    QFile::remove(LogPath());
    sim_ = &Plug(kIdA, 1);
    FindAndSelect({kIdA});
  }

  static QString LogPath() { return logger_state::LogPath(); }
  static QByteArray LogBytes() { return logger_state::LogBytes(); }
  // The name is the one the logger carries here, where `Plug` is given none. It is part of the
  // expected bytes, as are the time and the serial number.
  static QString Line(uint32_t time, const QString& rest) {
    return logger_state::LogLine(time, QStringLiteral("AQ50-SIM"), kIdA, rest);
  }

  std::pair<int16_t, int16_t> Coefficients(int channel) { return logger_state::Coefficients(*sim_, channel); }
  uint32_t AdjustTime() { return logger_state::AdjustTime(*sim_); }
  HistoryBlock History(Tab tab) { return logger_state::History(*sim_, tab); }
  // Looks for the two write commands, 5B for the coefficients and 5D for the history block; one of
  // them is enough. It sees everything logged since the last "log clear", so a test with earlier
  // sends has to clear the log before the step it judges.
  bool Sent() {
    for (const std::string& c : Commands(*sim_)) {
      if (c == "5B" || c == "5D") return true;
    }
    return false;
  }
  // Dereferences the lookup unchecked, which relies on `SetUp` having found the logger and put it
  // in the list.
  const DeviceEntry& Entry() { return *list_.Find(kIdA); }

  // A send driven directly: over, its callback included, when it returns.
  static std::optional<InputBox> SendNow(AdjustmentSession& session, Tab tab, const AdjustmentInputs& inputs) {
    // An empty box is a valid answer, so a separate flag is needed to tell "called back without a
    // box" from "not called back".
    bool told = false;
    std::optional<InputBox> box;
    // The callback writes to locals by reference. That works because the session runs on direct
    // access here and calls back before `Send` returns; the worker tests have to wait for events
    // instead.
    session.Send(tab, inputs, [&](std::optional<InputBox> b) {
      told = true;
      box = b;
    });
    EXPECT_TRUE(told);
    return box;
  }

  test::SimLogger* sim_ = nullptr;
};

TEST_F(AdjustmentTest, Co2OnePointReachesTheLoggerTheHistoryTheEntryAndTheLog) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  EXPECT_TRUE(session.historyRead(Tab::Co2));
  EXPECT_TRUE(session.historyRows(Tab::Co2).empty());

  EXPECT_FALSE(SendNow(session, Tab::Co2, Co2(One("400", "420"))).has_value());
  EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmCo2(" (y=  1x + 20)").toStdString(), kSendDone.toStdString()}));
  // Slope is in thousandths and the CO2 intercept in whole ppm: 420 - 400 = 20 with slope 1 gives
  // (1000, 20).
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(20)));
  const uint32_t time = AdjustTime();
  // Rules out zero first, because the later comparisons of this time with the record and the entry
  // would also pass if all of them had stayed at 0.
  EXPECT_NE(time, 0u);

  const HistoryBlock block = History(Tab::Co2);
  ASSERT_EQ(block.Count(), 1);
  const HistoryRecord& r = block.records[0];
  EXPECT_EQ(r.channel, 1);
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.time, time);
  // A one-point record leaves the second pair at zero.
  EXPECT_EQ(r.raw, (std::array<int16_t, 4>{Co2Code(400), Co2Code(420), 0, 0}));
  EXPECT_EQ(r.unit, 0);
  // One point only shifts the line, so the cumulative slope stays at the neutral 1000; the other
  // slope of the block is not touched.
  EXPECT_EQ(block.slopes, (std::array<double, 2>{1000.0, 1000.0}));

  EXPECT_TRUE(session.adjusted());
  EXPECT_EQ(Entry().ch1Slope, 1000);
  EXPECT_EQ(Entry().ch1Intercept, 20);
  EXPECT_EQ(Entry().adjustTime, time);
  ASSERT_EQ(session.historyRows(Tab::Co2).size(), 1u);
  EXPECT_EQ(session.historyRows(Tab::Co2)[0].values.toStdString(), "400 --> 420");

  EXPECT_EQ(LogBytes(), text::ToShiftJis(Line(time, QStringLiteral("CH:1, １点補正, 400-->420, C"))));
}

TEST_F(AdjustmentTest, AHistoryTheLoggerAlreadyHoldsIsListedAndKeptBeneathTheNextRecord) {
  HistoryBlock held;
  held.records[0] = HistoryRecord{1, 2, 1700000000, {400, 410, 1000, 1030}, 0};
  // After a gap: not listed, but kept in the logger while there is room.
  held.records[2] = HistoryRecord{1, 1, 1700000500, {600, 610, 0, 0}, 0};
  // Only the history block is given 1.033; the settings table still holds slope 1000. The two
  // sources therefore disagree on purpose, and the end of the test shows which one counts.
  held.slopes = {1033.0, 1000.0};
  const auto heldBytes = held.Bytes();
  // The block is planted before `Open`, which reads it. The 1 selects the CO2 block in this
  // control command, whereas on the wire the sub-code for CH1 is 2.
  sim_->ControlOk("set history 1 " + QByteArray(reinterpret_cast<const char*>(heldBytes.data()), heldBytes.size())
                                         .toHex()
                                         .toStdString());
  // `rfind` with position 0 matches only at the start of the reply, so this asks for an answer
  // beginning with "err".
  EXPECT_EQ(sim_->Control("set history 3 00").rfind("err", 0), 0u);

  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  const auto rows = session.historyRows(Tab::Co2);
  // Listing stops at the first empty record, so the record behind the gap gives no row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values.toStdString(), "400 --> 410 / 1000 --> 1030");

  SendNow(session, Tab::Co2, Co2(One("500", "520")));
  const HistoryBlock now = History(Tab::Co2);
  // The new record goes into the first empty place, index 1, which joins the two held records into
  // a run of three.
  ASSERT_EQ(now.Count(), 3) << "the new record fills the gap";
  EXPECT_EQ(now.records[0], held.records[0]);
  EXPECT_EQ(now.records[2], held.records[2]) << "the record after the gap is still there";
  // The history's precise slope disagrees with the slope the logger holds
  // (1000): the logger's own wins, and one point keeps it.
  EXPECT_DOUBLE_EQ(now.slopes[0], 1000.0);
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(20)));
}

// Each step is applied to the result of the one before, so the order of the table matters. For the
// second step the slope is (1030 - 410) / (1000 - 400) = 1.0333, shown and stored as 1.033, and
// the intercept is 410 - 400 × 1.0333 = -3.333, shown as -3. The third adds 20 to the stored 48
// and keeps the slope, giving 68. The question shows only the current correction, not the composed
// one.
TEST_F(AdjustmentTest, CorrectionsComposeOnTopOfWhatTheLoggerHolds) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  struct Step {
    const char* what;
    SlotInput input;
    QString confirmed;
    int16_t slope, intercept;
    double cumulative;
    QString logged;
  };
  const Step steps[] = {
      {"one point +50", One("400", "450"), " (y=  1x + 50)", 1000, 50, 1000.0, "CH:1, １点補正, 400-->450, C"},
      // a = 1.033, b = -3.333 on top of +50: 50 × 1.033 - 3.333 = 48.317
      {"two points on top", Two("400", "410", "1000", "1030"), " (y=  1.033x - 3)", 1033, 48, 1033.0,
       "CH:1, ２点補正, 400-->410, 1000-->1030, C"},
      // the precise slope comes from the history, the intercept from the logger
      {"one point on top of both", One("500", "520"), " (y=  1x + 20)", 1033, 68, 1033.0,
       "CH:1, １点補正, 500-->520, C"},
  };
  QByteArray log;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    ui_.messages.clear();
    SendNow(session, Tab::Co2, Co2(s.input));
    EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmCo2(s.confirmed).toStdString(), kSendDone.toStdString()}));
    EXPECT_EQ(Coefficients(1), std::make_pair(s.slope, s.intercept));
    const HistoryBlock block = History(Tab::Co2);
    EXPECT_EQ(block.Count(), ++n);
    EXPECT_DOUBLE_EQ(block.slopes[0], s.cumulative);
    // The time is read back after each send because the line carries the one that send stored in
    // the logger. Comparing the whole file each round also proves that earlier lines survive
    // unchanged.
    log += text::ToShiftJis(Line(AdjustTime(), s.logged));
    EXPECT_EQ(LogBytes(), log);
  }
}

TEST_F(AdjustmentTest, TemperatureInFahrenheitIsSentInCelsiusAsConfirmed) {
  // The last argument puts the session in Fahrenheit: typed values, question, history and log stay
  // in °F, while the coefficients go out in °C.
  AdjustmentSession session(access_, list_, kIdA, true);
  session.Open();
  struct Step {
    const char* before;
    const char* after;
    QString confirmed;
    int16_t intercept;  // thousandths of °C, composed with the one before
    std::array<int16_t, 4> raw;
  };
  // An intercept is a difference, so only the factor 5/9 applies, without the offset of 32: 69.8 -
  // 68.0 = 1.8 °F is 1.000 °C, sent as 1000. The second step adds 8056 to that, making 9056. Raw
  // values are tenths of the typed unit, so 68.0 is stored as 680.
  const Step steps[] = {
      {"68.0", "69.8", " (y=  1x + 1.800)", 1000, {680, 698, 0, 0}},
      // 14.5 °F is 8.0555… °C: 8.056 confirmed is 8056 sent, not 8055
      {"32.0", "46.5", " (y=  1x + 14.500)", 1000 + 8056, {320, 465, 0, 0}},
  };
  QByteArray log;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.before);
    ui_.messages.clear();
    SendNow(session, Tab::Climate, Climate(One(s.before, s.after)));
    EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmClimate(s.confirmed, QStringLiteral("変更なし")).toStdString(),
                                                 kSendDone.toStdString()}));
    EXPECT_EQ(Coefficients(2), std::make_pair(int16_t(1000), s.intercept));
    // CH3 was not ticked, yet the climate coefficients travel as one block with CH2, so its values
    // must come back out as they were.
    EXPECT_EQ(Coefficients(3), std::make_pair(int16_t(1000), int16_t(0)));
    const HistoryBlock block = History(Tab::Climate);
    const HistoryRecord& r = block.records[static_cast<size_t>(block.Count() - 1)];
    EXPECT_EQ(r.channel, 2);
    EXPECT_EQ(r.raw, s.raw);
    EXPECT_EQ(r.unit, 1);
    log += text::ToShiftJis(Line(AdjustTime(), QStringLiteral("CH:2, １点補正, %1-->%2, F").arg(s.before, s.after)));
    EXPECT_EQ(LogBytes(), log);
  }
  EXPECT_EQ(Entry().ch2Intercept, 9056);
}

TEST_F(AdjustmentTest, CorrectionsOutsideTheLimitsAreExplainedAndNothingIsSent) {
  const QString slopeLimit = QStringLiteral(
      "\n\n入力値から補正式(Y=aX+b)を求めますが\n傾きaは、0より大、2以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。");
  const QString co2InterceptLimit = QStringLiteral(
      "\n\n入力値から補正式(Y=aX+b)を求めますが\n切片bは、-3000以上、3000以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。");
  const QString climateInterceptLimit = QStringLiteral(
      "\n\n入力値から補正式(Y=aX+b)を求めますが\n切片bは、-30以上、30以下になるように入力してください。\n\n詳しくはヘルプをご覧ください。");
  // The first formula comes from the values just typed, the second from composing it with what the
  // logger holds. `arg` with two strings fills %2 and %3 in one pass, so inserted text is not
  // searched for placeholders again.
  auto explained = [](int ch, const char* input, const char* total) {
    return QStringLiteral("CH:%1\n\n %2 (今回の入力値から)、\n %3 (本体初期値から) という補正式になります。")
        .arg(ch)
        .arg(QString::fromUtf8(input), QString::fromUtf8(total));
  };
  struct Case {
    const char* what;
    Tab tab;
    AdjustmentInputs inputs;
    QString message;
  };
  // The logger is at its neutral (1000, 0), so both formulas agree in each case. 3401 - 400 = 3001
  // passes the CO2 limit by one; (2500 - 400) / (1000 - 400) = 3.5 is too steep. Equal before
  // values divide by zero and are shown as "---" under the slope message. In the last case CH2's
  // intercept of 35 is also beyond 30, but CH3's slope, (90 - 20) / (40 - 20) = 3.5, is reported
  // first.
  const Case cases[] = {
      {"a CO2 intercept of 3001", Tab::Co2, Co2(One("400", "3401")),
       explained(1, " (y=  1x + 3001)", " (y=  1x + 3001)") + co2InterceptLimit},
      {"a slope of 3.5", Tab::Co2, Co2(Two("400", "400", "1000", "2500")),
       explained(1, " (y=  3.500x - 1000)", " (y=  3.500x - 1000)") + slopeLimit},
      {"two equal before values give no finite slope", Tab::Co2, Co2(Two("400", "410", "400", "420")),
       explained(1, " (y= ---)", " (y= ---)") + slopeLimit},
      {"a humidity intercept of 35", Tab::Climate, Climate({}, One("20.0", "55.0")),
       explained(3, " (y=  1x + 35)", " (y=  1x + 35)") + climateInterceptLimit},
      {"every slope is checked before any intercept: CH.3's slope before CH.2's intercept", Tab::Climate,
       Climate(One("20.0", "55.0"), Two("20.0", "20.0", "40.0", "90.0")),
       explained(3, " (y=  3.500x - 50)", " (y=  3.500x - 50)") + slopeLimit},
  };
  // One session serves all the cases. This works because a refused correction changes nothing, so
  // the next case again composes on neutral coefficients.
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    sim_->ControlOk("log clear");
    // A limit depends on several values together, so no single box is named, unlike the input
    // problems in the next test.
    EXPECT_FALSE(SendNow(session, c.tab, c.inputs).has_value());
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message.toStdString()});
    EXPECT_FALSE(Sent());
  }
  EXPECT_FALSE(session.adjusted());
  EXPECT_TRUE(LogBytes().isEmpty());

  // The limits themselves are allowed.
  ui_.messages.clear();
  SendNow(session, Tab::Co2, Co2(One("400", "3400")));
  // 3400 - 400 gives exactly 3000, which shows that the bound is inclusive.
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(3000)));
}

TEST_F(AdjustmentTest, InputProblemsNameTheirBoxAndSendNothing) {
  struct Case {
    const char* what;
    Tab tab;
    AdjustmentInputs inputs;
    QString message;
    std::optional<InputBox> box;
  };
  const QString notANumber = QStringLiteral("数値を正しく入力してください。");
  const QString outOfRange = QStringLiteral("入力されたデータの範囲は有効ではありません。");
  // The box is given by slot index, so CH3 is 3 and CH1 is 0. "4000000" has seven characters
  // against a limit of six. 99999 becomes 999990 tenths, far above the 32767 of a signed 16-bit
  // value. The flat line has (420 - 420) / 600 = 0 as its slope and belongs to no single box,
  // hence `nullopt`.
  const Case cases[] = {
      {"letters in after-1", Tab::Co2, Co2(One("400", "4x0")), notANumber, InputBox{0, Field::After1}},
      {"an empty before-2", Tab::Climate, Climate({}, Two("50", "52", "", "80")), notANumber,
       InputBox{3, Field::Before2}},
      {"a loaded text longer than the box", Tab::Co2, Co2(One("4000000", "420")),
       QStringLiteral("6文字以内で入力してください。"), InputBox{0, Field::Before1}},
      {"a negative CO2 value, reported on before-1", Tab::Co2, Co2(One("400", "-5")), outOfRange,
       InputBox{0, Field::Before1}},
      {"a temperature whose tenths do not fit 16 bits", Tab::Climate, Climate(One("20", "99999")), outOfRange,
       InputBox{2, Field::After1}},
      {"a flat two-point line", Tab::Co2, Co2(Two("400", "420", "1000", "420")),
       QStringLiteral("入力値から補正式(Y=aX+b)を求めますが\n傾きaが0にならないように入力してください。"), std::nullopt},
  };
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    sim_->ControlOk("log clear");
    // Comparing the optionals checks both things at once: that a box is named when one is to
    // blame, and that none is named for the flat line.
    EXPECT_EQ(SendNow(session, c.tab, c.inputs), c.box);
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message.toStdString()});
    EXPECT_FALSE(Sent());
  }
}

TEST_F(AdjustmentTest, TheReservedCo2SlotNeverTakesPartInASend) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  // Flagged alone (only a file can flag it) it is no send at all.
  AdjustmentInputs inputs{};
  // "zzz" and an empty text would both be reported as bad numbers if the slot were looked at, so
  // silence proves it is skipped.
  inputs[1] = One("zzz", "");
  sim_->ControlOk("log clear");
  SendNow(session, Tab::Co2, inputs);
  EXPECT_TRUE(ui_.messages.empty());
  // Not even the reads that come before a computation are made when no usable slot is ticked.
  EXPECT_TRUE(Commands(*sim_).empty());

  // Beside channel 1 its texts are never looked at and it gets no record.
  inputs[0] = One("400", "410");
  SendNow(session, Tab::Co2, inputs);
  EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmCo2(" (y=  1x + 10)").toStdString(), kSendDone.toStdString()}));
  EXPECT_EQ(History(Tab::Co2).Count(), 1);
  EXPECT_EQ(History(Tab::Co2).records[0].channel, 1);
}

TEST_F(AdjustmentTest, FiveCorrectionsKeepTheFourNewestInOrder) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  // The values after the correction run from 401 to 405. Every send adds its own shift to the
  // stored intercept, so it ends at 1 + 2 + 3 + 4 + 5 = 15.
  for (int i = 1; i <= 5; ++i) {
    const QByteArray after = QByteArray::number(400 + i);
    SendNow(session, Tab::Co2, Co2(One("400", after.constData())));
  }
  const HistoryBlock block = History(Tab::Co2);
  ASSERT_EQ(block.Count(), 4);
  // `raw[1]` is the first after value. The record with 401 has dropped out and the others moved
  // up, so index 0 holds 402 and index 3 holds 405.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(block.records[k].raw[1], Co2Code(402 + int(k)));
  const auto rows = session.historyRows(Tab::Co2);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].values.toStdString(), "400 --> 402");
  EXPECT_EQ(rows[3].values.toStdString(), "400 --> 405");
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(15)));
  // The log has no such limit: it keeps the line of the correction the logger has already dropped.
  EXPECT_EQ(LogBytes().count("\r\n"), 5);
}

TEST_F(AdjustmentTest, ResetPutsBothClimateChannelsBackAndRecordsIt) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  // For CH2 the slope is (31.5 - 21.0) / (30.0 - 20.0) = 1.05 and the intercept 21.0 - 20.0 × 1.05
  // = 0. For CH3 the shift is 48.5 - 50.0 = -1.5, stored as -1500 thousandths. One send with two
  // channels leaves two history records.
  SendNow(session, Tab::Climate, Climate(Two("20.0", "21.0", "30.0", "31.5"), One("50.0", "48.5")));
  EXPECT_EQ(Coefficients(2), std::make_pair(int16_t(1050), int16_t(0)));
  EXPECT_EQ(Coefficients(3), std::make_pair(int16_t(1000), int16_t(-1500)));
  EXPECT_EQ(History(Tab::Climate).Count(), 2);
  EXPECT_DOUBLE_EQ(History(Tab::Climate).slopes[0], 1050.0);

  // Enter answers No: nothing happens.
  ui_.messages.clear();
  sim_->ControlOk("log clear");
  // No answer is queued, so the question gets its default, No. The send question needs no queued
  // answer to go ahead, which is why only a reset has to be given a Yes.
  session.Reset(Tab::Climate);
  EXPECT_TRUE(Commands(*sim_).empty());

  ui_.messages.clear();
  ui_.answers.push_back(MessageAnswer::Yes);
  session.Reset(Tab::Climate);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "選択されている機器のアジャストメント設定を初期化します。\n\nよろしいですか？",
                         kSendDone.toStdString()}));
  EXPECT_EQ(Coefficients(2), std::make_pair(int16_t(1000), int16_t(0)));
  EXPECT_EQ(Coefficients(3), std::make_pair(int16_t(1000), int16_t(0)));
  const HistoryBlock block = History(Tab::Climate);
  // A reset does not wipe the history. It adds one record of kind 3 with channel 0, standing for
  // both channels, and sets both cumulative slopes back to neutral.
  ASSERT_EQ(block.Count(), 3);
  EXPECT_EQ(block.records[2].kind, 3);
  EXPECT_EQ(block.records[2].channel, 0);
  EXPECT_EQ(block.slopes, (std::array<double, 2>{1000.0, 1000.0}));
  EXPECT_EQ(session.historyRows(Tab::Climate)[2].kind.toStdString(), "初期化しました");
  EXPECT_EQ(Entry().ch2Slope, 1000);
  EXPECT_EQ(Entry().ch3Intercept, 0);

  const uint32_t time = AdjustTime();
  const QString log = text::FromShiftJis(LogBytes());
  EXPECT_TRUE(log.endsWith(Line(time, QStringLiteral("CH:Temp/Humi, 初期化, C")))) << log.toStdString();
  // The two correction lines are matched without their beginning, because the logger now holds the
  // time of the reset and theirs can no longer be read back from it.
  EXPECT_TRUE(log.contains(QStringLiteral("CH:2, ２点補正, 20.0-->21.0, 30.0-->31.5, C\r\n")));
  EXPECT_TRUE(log.contains(QStringLiteral("CH:3, １点補正, 50.0-->48.5, C\r\n")));
}

TEST_F(AdjustmentTest, AFailedHistoryWriteIsReportedAndLogsNothing) {
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  const HistoryBlock before = History(Tab::Co2);
  // The coefficients (0x5B) are written before the history (0x5D). Refusing only the second stops
  // the send halfway, the state checked below.
  sim_->ControlOk("fault kind=status,cmd=0x5D,count=0");  // refused: -8
  SendNow(session, Tab::Co2, Co2(One("400", "420")));
  const std::vector<std::string> texts = Texts();
  // The question and the error report, with no message of completion.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[1].find("Serial No.:00A50001  Error Code:-8"), std::string::npos) << texts[1];
  // The coefficients went, and the entry says so; the history did not.
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(20)));
  EXPECT_EQ(Entry().ch1Intercept, 20);
  EXPECT_EQ(History(Tab::Co2).Bytes(), before.Bytes());
  // The log line waits for the history write to succeed, so here the file is not even created.
  EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(AdjustmentTest, ALogThatCannotBeWrittenIsToldWithItsCauseAndTheAdjustmentStands) {
  ASSERT_TRUE(QDir().mkpath(LogPath()));  // a folder where the log should be
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  SendNow(session, Tab::Co2, Co2(One("400", "420")));
  // The order matters: the log failure is told before the completion message, and it does not turn
  // the send into a failure.
  EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmCo2(" (y=  1x + 20)").toStdString(),
                                               "アジャストメント履歴ファイルの保存に失敗しました。 (code=5)",
                                               kSendDone.toStdString()}));
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(20)));
  EXPECT_EQ(History(Tab::Co2).Count(), 1);
  // `QFile::remove` in `SetUp` does not remove a folder, so one left here would make the log
  // unwritable for the tests that follow.
  QDir(LogPath()).removeRecursively();
}

TEST_F(AdjustmentTest, AFailedReadBeforeASendStopsIt) {
  // The logger holds a correction worth keeping: slope 1.100 from the history.
  AdjustmentSession session(access_, list_, kIdA, false);
  session.Open();
  // (2200 - 1100) / (2000 - 1000) = 1.1 with intercept 0. If a later send took a failed read for
  // neutral values, it would overwrite this slope with 1000.
  SendNow(session, Tab::Co2, Co2(Two("1000", "1100", "2000", "2200")));
  ASSERT_EQ(Coefficients(1), std::make_pair(int16_t(1100), int16_t(0)));
  const HistoryBlock kept = History(Tab::Co2);
  const QByteArray log = LogBytes();

  struct Case {
    const char* fault;
    const char* report;  // part of the error report
  };
  // The first case fails the history read (0x5E), the second the calibration read (0x5C). Status
  // 0x09 is the logger's refusal and gets the recording message instead of an error code.
  const Case cases[] = {
      {"fault kind=status,count=0,cmd=0x5E", "Serial No.:00A50001  Error Code:-8"},
      // refused because recording: the report is the recording message
      {"fault kind=status,value=0x09,count=0,cmd=0x5C", "現在記録中のため設定できません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ui_.messages.clear();
    sim_->ControlOk("log clear");
    sim_->ControlOk(c.fault);
    SendNow(session, Tab::Co2, Co2(One("400", "420")));
    // Lifts the fault so that the next case meets only its own.
    sim_->ControlOk("clear");
    const std::vector<std::string> texts = Texts();
    // A single text means that the send stopped before the confirmation question: both reads come
    // first.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(c.report), std::string::npos) << texts[0];
    EXPECT_FALSE(Sent());
    EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1100), int16_t(0)));
    EXPECT_EQ(History(Tab::Co2).Bytes(), kept.Bytes());
    EXPECT_EQ(LogBytes(), log);
  }
}

TEST_F(AdjustmentTest, InformationFilesRoundTripAndRefuseWhatIsNotOne) {
  test::TempDir dir;
  const QString path = QString::fromStdString(dir.path()) + QStringLiteral("/lab.adj");
  AdjustmentSession session(access_, list_, kIdA, false);
  // The reserved slot is filled in as well, since a file has to carry it through unchanged even
  // though a send ignores it.
  AdjustmentInputs saved{One("400", "420"), One("1", "2"), Two("20.0", "21.0", "30.0", "31.0"), SlotInput{}};
  ui_.saveAnswers.push_back(path);
  session.SaveFile(saved);
  EXPECT_EQ(Texts(), std::vector<std::string>{"ファイルの保存が終了しました。"});

  ui_.messages.clear();
  ui_.openAnswers.push_back(path);
  const auto loaded = session.LoadFile();
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, saved);
  EXPECT_EQ(session.inputs(), saved);
  EXPECT_EQ(Texts(), std::vector<std::string>{"ファイルの読み込みが終了しました。"});

  const QString other = QString::fromStdString(dir.path()) + QStringLiteral("/other.adj");
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A readable file of the wrong content, text followed by 160 zero bytes. It gets a message of
  // its own, while a file that cannot be read gets the general one.
  file.write(QByteArray("Tavlon-Adjustmenx").append(160, '\0'));
  file.close();
  const QString fifo = QString::fromStdString(dir.path()) + QStringLiteral("/fifo");
  // Opening a FIFO for reading normally blocks until a writer appears. The load has to fail on it;
  // otherwise the program, and this test, would hang.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    QString path;
    const char* message;
  };
  for (const Case& c : {Case{other, "AQ-50アジャストメント情報ファイルではありません。"},
                        Case{fifo, "ファイルの読み込みに失敗しました。"},
                        Case{path + QStringLiteral(".missing"), "ファイルの読み込みに失敗しました。"}}) {
    SCOPED_TRACE(c.message);
    ui_.messages.clear();
    ui_.openAnswers.push_back(c.path);
    EXPECT_FALSE(session.LoadFile().has_value());
    EXPECT_EQ(Texts(), std::vector<std::string>{c.message});
    // A failed load leaves the session's inputs as they were.
    EXPECT_EQ(session.inputs(), saved);
  }

  // A file that cannot be written leaves the old one whole.
  ui_.messages.clear();
  // The parent folders do not exist, so the save has nowhere to write.
  ui_.saveAnswers.push_back(QString::fromStdString(dir.path()) + QStringLiteral("/no/such/folder.adj"));
  session.SaveFile(AdjustmentInputs{});
  EXPECT_EQ(Texts(), std::vector<std::string>{"ファイルの保存に失敗しました。"});
}

// On the device worker: the calls return at once, the pauses between link
// calls are on the worker, and the logger, the entry, the list and the log
// end as after a direct run.
TEST_F(AdjustmentTest, OnTheWorkerTheReadsAndTheWriteRunThereAndEndAsDirectly) {
  test::WorkerAccess worker(ui_);
  AdjustmentSession session(worker.access(), list_, kIdA, false);
  bool opened = false;
  session.Open([&opened] { opened = true; });
  // The result comes back through this thread's event loop, which has not run since the call, so
  // the callback cannot have happened yet.
  EXPECT_FALSE(opened);
  // `sending` covers the reads of `Open` too, not only a send.
  EXPECT_TRUE(session.sending());
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return opened; }));
  EXPECT_TRUE(session.historyRead(Tab::Co2));
  EXPECT_TRUE(session.historyRead(Tab::Climate));

  bool told = false;
  std::optional<InputBox> box;
  session.Send(Tab::Co2, Co2(One("400", "420")), [&](std::optional<InputBox> b) {
    told = true;
    box = b;
  });
  EXPECT_FALSE(told);
  ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return told; }));
  EXPECT_FALSE(box.has_value());
  EXPECT_FALSE(session.sending());
  // A pause on the calling thread would freeze the window, so the pauses between link calls must
  // all have been made on the worker.
  EXPECT_TRUE(worker.PausedOnlyOnWorker());
  EXPECT_EQ(Texts(), (std::vector<std::string>{ConfirmCo2(" (y=  1x + 20)").toStdString(), kSendDone.toStdString()}));
  EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(20)));
  const uint32_t time = AdjustTime();
  EXPECT_EQ(Entry().ch1Intercept, 20);
  EXPECT_EQ(Entry().adjustTime, time);
  ASSERT_EQ(session.historyRows(Tab::Co2).size(), 1u);
  EXPECT_EQ(LogBytes(), text::ToShiftJis(Line(time, QStringLiteral("CH:1, １点補正, 400-->420, C"))));
}

// Other device work that outlasts the wait, met by the reads before the
// computation or by the write after the question: the busy message, and
// nothing reaches the logger, the entry or the log.
TEST_F(AdjustmentTest, OnTheWorkerASendMeetingOtherWorkIsToldBusyAndWritesNothing) {
  const std::string kBusy = "別の処理が通信中のため、通信できませんでした。 もう一度実行してください。";
  const std::string kQuestion = ConfirmCo2(" (y=  1x + 20)").toStdString();
  // The two cases meet the other work at different stages. Before the reads, the busy message
  // comes alone; at the question, the reads have succeeded, the question is shown, and the write
  // is what finds the logger taken.
  const struct {
    const char* what;
    bool atTheQuestion;
    std::vector<std::string> shown;
  } cases[] = {
      {"before the reads", false, {kBusy}},
      {"at the question", true, {kQuestion, kBusy}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.messages.clear();
    test::WorkerAccess worker(ui_);
    AdjustmentSession session(worker.access(), list_, kIdA, false);
    bool opened = false;
    session.Open([&opened] { opened = true; });
    ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return opened; }));
    // Clears away the traffic of `Open`, so that the check below judges this send alone.
    sim_->ControlOk("log clear");
    bool occupied = false;
    if (c.atTheQuestion) {
      // The hook runs when the confirmation is shown, which places the competing work exactly
      // between the finished reads and the write.
      worker.OnMessage([&](const Notice& notice) {
        if (notice.id == kTextAdjustConfirmCo2) worker.Occupy(kIdA, 2500, occupied);
      });
    } else {
      worker.Occupy(kIdA, 2500, occupied);
    }
    bool told = false;
    session.Send(Tab::Co2, Co2(One("400", "420")), [&](std::optional<InputBox>) { told = true; });
    // Waits for the competing work's flag as well as the answer, since both are locals of this
    // round that other code refers to.
    ASSERT_TRUE(test::WorkerAccess::EventsUntil([&] { return told && occupied; }));
    EXPECT_EQ(Texts(), c.shown);
    EXPECT_FALSE(session.sending());
    EXPECT_FALSE(Sent());
    EXPECT_FALSE(session.adjusted());
    // Still neutral, which the next round also depends on: its question is expected to show the
    // same +20.
    EXPECT_EQ(Coefficients(1), std::make_pair(int16_t(1000), int16_t(0)));
    EXPECT_EQ(Entry().ch1Intercept, 0);
    EXPECT_FALSE(QFile::exists(LogPath()));
  }
}

}  // namespace
}  // namespace aq50::adjust
