// The warning-limit dialog's rules: how the tab's limits open, the checks of
// OK in their order with the box each failure points at, the codes made in
// °C and °F (humidity never converted), the not-set codes, equal codes
// refused, and the judgement time of a channel without a limit kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "limit_form.h"
#include "string_table.h"
#include "text_ids.h"

namespace aq50::recording {
namespace {

// Builds an active form from up to three channels, filled from Ch.1 on. Channels the list leaves
// out keep their defaults. The copy has no bound of its own, so a list must not be longer than
// form.channels.
LimitForm Ticked(std::initializer_list<LimitChannelForm> channels, qint32 unit = kCelsius) {
  LimitForm form;
  form.active = true;
  form.unit = unit;
  std::copy(channels.begin(), channels.end(), form.channels.begin());
  return form;
}

// Both limits ticked. The default judgement time is in range, so a case that leaves it out can
// only fail on its limits.
LimitChannelForm Both(const char* upper, const char* lower, const char* judgement = "5") {
  return {upper, lower, judgement, true, true};
}
// Neither limit ticked, so the judgement text is carried along but not validated.
LimitChannelForm None(const char* judgement = "0") { return {"", "", judgement, false, false}; }

TEST(FillLimitForm, ClearedLimitsOpenEmptyWithJudgementZero) {
  const LimitForm form = FillLimitForm(LimitSettings{}, 0);
  EXPECT_FALSE(form.active);
  for (const LimitChannelForm& ch : form.channels) {
    EXPECT_TRUE(ch.upper.isEmpty() && ch.lower.isEmpty());
    EXPECT_FALSE(ch.upperOn || ch.lowerOn);
    EXPECT_EQ(ch.judgement, "0");
  }
}

TEST(FillLimitForm, ShowsStoredCodesInTheUnitReadOnceAndClearsEqualOrNotSetPairs) {
  LimitSettings limits;
  limits.active = true;
  // ChannelLimit takes judgement time, upper, lower. Ch.1 codes are plain ppm; codes of Ch.2 and
  // Ch.3 are tenths with 1000 added, so 1100 is 10.0 and 1500 is 50.0. The not-set code is 0xF000
  // for Ch.1 and 0xEEEE for the other two.
  limits.channels = {ChannelLimit{12, 1000, 0xF000},  // 1000 ppm, no lower limit
                     ChannelLimit{3, 1100, 1100},    // equal codes: both clear
                     ChannelLimit{255, 1500, 0xEEEE}};
  for (const qint32 unit : {0, 1, 7}) {
    const LimitForm form = FillLimitForm(limits, unit);
    EXPECT_EQ(form.unit, unit == 1 ? kFahrenheit : kCelsius) << "any value but 1 is °C";
    EXPECT_TRUE(form.active);
    EXPECT_EQ(form.channels[0].upper, "1000");
    EXPECT_TRUE(form.channels[0].upperOn);
    EXPECT_FALSE(form.channels[0].lowerOn);
    EXPECT_TRUE(form.channels[0].lower.isEmpty()) << "the not-set code shows nothing";
    EXPECT_EQ(form.channels[0].judgement, "12");
    EXPECT_FALSE(form.channels[1].upperOn || form.channels[1].lowerOn) << "equal codes open clear";
    // The text is filled in even though the pair opens unticked. Code 1100 is 10.0 °C, and 10.0 *
    // 9 / 5 + 32 gives 50.0 °F.
    EXPECT_EQ(form.channels[1].upper, unit == 1 ? "50.0" : "10.0");
    EXPECT_EQ(form.channels[2].upper, "50.0") << "humidity is never converted";
    EXPECT_TRUE(form.channels[2].upperOn);
    EXPECT_EQ(form.channels[2].judgement, "255");
  }
  EXPECT_EQ(TemperatureUnitLabel(1), QString::fromUtf8("(ﾟF)"));
  EXPECT_EQ(TemperatureUnitLabel(2), QString::fromUtf8("(ﾟC)"));
}

TEST(ValidateLimits, ChecksInOrderAndNamesTheBoxToFocus) {
  const QString notNumber = res::Text(kTextNotANumber);
  const QString outOfRange = res::Text(kTextOutOfRange);
  const QString lowerAbove = res::Text(kTextLowerAboveUpper);
  // The channel counts from 0 while the descriptions count from 1. Numbers and ranges are checked
  // across the channels before any order, and order before any judgement time. Ranges apply to the
  // typed number: 155.5 is refused in °F although it is about 68.6 °C. Order is judged on the
  // codes: 25.35 and 25.31 both become 1253 and count as equal, and an order failure points at the
  // upper box.
  struct Case {
    const char* what;
    LimitForm form;
    int channel;
    LimitBox box;
    QString message;
  } cases[] = {
      {"Ch.1 upper no number", Ticked({Both("abc", "x"), None(), None()}), 0, LimitBox::kUpper, notNumber},
      {"Ch.1 upper above 5000", Ticked({Both("5001", "400"), None(), None()}), 0, LimitBox::kUpper, outOfRange},
      {"Ch.1 lower below 0", Ticked({Both("1000", "-1"), None(), None()}), 0, LimitBox::kLower, outOfRange},
      {"Ch.2 lower below -60", Ticked({None(), Both("30", "-60.1"), None()}), 1, LimitBox::kLower, outOfRange},
      {"Ch.2 upper above 155 in °F too", Ticked({None(), Both("155.5", "0"), None()}, kFahrenheit), 1,
       LimitBox::kUpper, outOfRange},
      {"Ch.3 upper above 100", Ticked({None(), None(), Both("100.1", "10")}), 2, LimitBox::kUpper, outOfRange},
      {"range before order: Ch.3 range beats Ch.1 order", Ticked({Both("500", "600"), None(), Both("101", "1")}), 2,
       LimitBox::kUpper, outOfRange},
      {"Ch.1 equal values", Ticked({Both("800", "800"), None(), None()}), 0, LimitBox::kUpper, lowerAbove},
      {"Ch.1 lower above upper", Ticked({Both("800", "900"), None(), None()}), 0, LimitBox::kUpper, lowerAbove},
      {"Ch.1 values differ, codes equal (fraction)", Ticked({Both("1000.9", "1000.2"), None(), None()}), 0,
       LimitBox::kUpper, lowerAbove},
      {"Ch.1 values differ, codes equal (above 4095)", Ticked({Both("4098", "4097"), None(), None()}), 0,
       LimitBox::kUpper, lowerAbove},
      {"Ch.2 values differ, codes equal", Ticked({None(), Both("25.35", "25.31"), None()}), 1, LimitBox::kUpper,
       lowerAbove},
      {"order before judgement", Ticked({Both("800", "700", "x"), None(), Both("50", "60")}), 2, LimitBox::kUpper,
       lowerAbove},
      {"judgement no number", Ticked({Both("800", "700", "1.2.3"), None(), None()}), 0, LimitBox::kJudgement,
       notNumber},
      {"judgement 256", Ticked({None(), Both("30", "10", "256"), None()}), 1, LimitBox::kJudgement, outOfRange},
      {"judgement of a channel with one limit", Ticked({None(), None(), {"", "20", "-1", false, true}}), 2,
       LimitBox::kJudgement, outOfRange},
  };
  for (const Case& c : cases) {
    const std::optional<LimitProblem> problem = ValidateLimits(c.form);
    // Stops here when no problem was found, because the lines below read through the optional.
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->channel, c.channel) << c.what;
    EXPECT_EQ(problem->box, c.box) << c.what;
    EXPECT_EQ(RenderNotice(problem->message), c.message) << c.what;
  }

  // Unticked limits and judgement times of channels without a limit are not looked at.
  EXPECT_FALSE(ValidateLimits(Ticked({{"abc", "9999", "999", false, false}, Both("30", "10", "255"),
                                      {"", "0", "0", false, true}})));
}

TEST(LimitCode, ConvertsTheWayEachChannelAsks) {
  // Ch.2 and Ch.3 codes are value * 10 + 1000: 25.5 gives 1255 and -10.5 gives 895. In °F a Ch.2
  // value goes to °C first, so 50.0 becomes 10.0 and then 1100. The not-set codes typed as decimal
  // numbers, 61440 and 61166, come out unchanged instead of being scaled.
  struct Case {
    const char* what;
    int channel;
    double value;
    qint32 unit;
    uint16_t code;
  } cases[] = {
      {"Ch.1 fraction dropped", 0, 1000.9, kCelsius, 1000},
      {"Ch.1 not-set value", 0, 61440, kCelsius, 0xF000},
      {"Ch.2 °C", 1, 25.5, kCelsius, 1255},
      {"Ch.2 °C negative", 1, -10.5, kCelsius, 895},
      {"Ch.2 °F", 1, 50.0, kFahrenheit, 1100},
      {"Ch.2 not-set value", 1, 61166, kCelsius, 0xEEEE},
      {"Ch.3 in °F mode is not converted", 2, 50.0, kFahrenheit, 1500},
  };
  for (const Case& c : cases) EXPECT_EQ(LimitCode(c.channel, true, c.value, c.unit), c.code) << c.what;
  // An unticked limit ignores its value and gives the not-set code of its channel.
  EXPECT_EQ(LimitCode(0, false, 800, kCelsius), 0xF000);
  EXPECT_EQ(LimitCode(2, false, 50, kCelsius), 0xEEEE);
}

TEST(ApplyLimitForm, ActiveTakesTheCodesInactiveKeepsTheValues) {
  LimitSettings before;
  // No value here equals the one the form would set in its place, apart from Ch.1's lower limit
  // 400 and Ch.2's upper limit 1300, so a kept judgement time can be told from a new one.
  before.channels = {ChannelLimit{7, 1200, 400}, ChannelLimit{9, 1300, 1100}, ChannelLimit{11, 1800, 1200}};

  // One channel with both limits, one with only the upper, one with none: the three ways a channel
  // can reach ApplyLimitForm.
  LimitForm form = Ticked({Both("1000", "400", "15"), {"30.0", "", "30", true, false}, None("999")});
  ASSERT_FALSE(ValidateLimits(form));
  // Changes the form in place: the boxes of unticked limits now show the not-set code in decimal,
  // 61166 being 0xEEEE.
  ShowNotSetCodes(form);
  EXPECT_EQ(form.channels[1].lower, "61166");
  EXPECT_EQ(form.channels[2].upper, "61166");
  EXPECT_EQ(form.channels[0].upper, "1000") << "ticked limits keep their text";
  // "999" in a channel without a limit is never checked and must not reach
  // the 8-bit field.
  const LimitSettings after = ApplyLimitForm(form, before);
  EXPECT_TRUE(after.active);
  EXPECT_EQ(after.channels[0], (ChannelLimit{15, 1000, 400}));
  // 30.0 becomes 300 + 1000 = 1300. The unticked lower limit takes the not-set code.
  EXPECT_EQ(after.channels[1], (ChannelLimit{30, 1300, 0xEEEE}));
  EXPECT_EQ(after.channels[2], (ChannelLimit{11, 0xEEEE, 0xEEEE})) << "no limit: judgement time kept";

  LimitForm inactive = form;
  inactive.active = false;
  // The earlier settings are made active so that the flag below can only have been cleared by the
  // form.
  LimitSettings activeBefore = before;
  activeBefore.active = true;
  const LimitSettings kept = ApplyLimitForm(inactive, activeBefore);
  EXPECT_FALSE(kept.active);
  // The form still holds new texts for all channels, yet none of them may replace a stored code
  // when the limits are off.
  EXPECT_EQ(kept.channels, before.channels);

  // An active form with nothing ticked is accepted and overwrites every stored limit with a
  // not-set code.
  const LimitSettings nothingTicked = ApplyLimitForm(Ticked({None(), None(), None()}), before);
  for (const ChannelLimit& ch : nothingTicked.channels) EXPECT_TRUE(ch.upper == 0xF000 || ch.upper == 0xEEEE);
  EXPECT_EQ(nothingTicked.channels[0].lower, 0xF000);
  EXPECT_EQ(nothingTicked.channels[2].lower, 0xEEEE);
}

}  // namespace
}  // namespace aq50::recording
