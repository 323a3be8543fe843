// The pieces of aq50ctl that need no logger: the recording state's text, logger
// IDs typed by the user, the texts of values and result codes, the progress
// bar's line.
#include <gtest/gtest.h>

#include <set>

#include "KvAq50Com.h"
#include "commands.h"
#include "progress_bar.h"
#include "result_text.h"
#include "session.h"
#include "settings_text.h"
#include "text_width.h"
#include "core_messages.h"
#include "string_table.h"
#include "text_ids.h"

using namespace aq50::cli;

namespace {

TEST(RecordingStateText, OneWordPerState) {
  using enum aq50::RecordingState;
  const struct {
    aq50::RecordingState state;
    const char* text;
  } cases[] = {{Waiting, "waiting"}, {Recording, "recording"}, {Full, "full"}, {Stopped, "stopped"},
               {Unknown, "unknown"}};
  for (const auto& c : cases) EXPECT_EQ(RecordingStateText(c.state), QString::fromLatin1(c.text));
}

TEST(LoggerId, HexadecimalWithOrWithoutPrefix) {
  const struct {
    const char* text;
    std::optional<uint32_t> id;
  } cases[] = {
      {"00A50001", 0x00A50001}, {"a50001", 0x00A50001}, {"0xFFFFFFFF", 0xFFFFFFFF}, {"0X1", 1},
      {"", std::nullopt},       {"0x", std::nullopt},   {"123456789", std::nullopt}, {"12G4", std::nullopt},
      {"-1", std::nullopt},     {"00A5 0001", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLoggerId(c.text), c.id) << '"' << c.text << '"';
}

TEST(ValueTexts, IntervalsBatteriesAndModels) {
  EXPECT_EQ(IntervalText(1), QStringLiteral("1 s"));
  EXPECT_EQ(IntervalText(30), QStringLiteral("30 s"));
  EXPECT_EQ(IntervalText(90), QStringLiteral("1 min 30 s"));
  EXPECT_EQ(IntervalText(600), QStringLiteral("10 min"));
  EXPECT_EQ(IntervalText(7200), QStringLiteral("2 h"));
  EXPECT_EQ(BatteryText(310), QStringLiteral("3.10 V"));
  EXPECT_EQ(BatteryText(5), QStringLiteral("0.05 V"));
  EXPECT_EQ(BatteryText(aq50::kNoBatteryReading), QStringLiteral("-"));
  EXPECT_EQ(ModelText(KVAQ50_MODEL_CODE), QStringLiteral("AQ-50"));
  EXPECT_EQ(ModelText(1125), QStringLiteral("model 1125"));
  // A name from the logger cannot send escape sequences to the terminal.
  EXPECT_EQ(Printable(QStringLiteral("Lab\x1b[2J\n1")), QStringLiteral("Lab?[2J?1"));
}

TEST(ValueTexts, MonitorLineMarksMissingValues) {
  EXPECT_EQ(ReadingLine(1800000000, 0x19C4, 1234, 1567),
            QStringLiteral("2027-01-15T17:00:00+09:00  CO2  5000 ppm   23.4 °C   56.7 %RH\n"));
  EXPECT_EQ(ReadingLine(1800000000, 0xF000, 0xEEEE, 0xEEEE),
            QStringLiteral("2027-01-15T17:00:00+09:00  CO2     - ppm      - °C      - %RH\n"));
}

TEST(ResultText, EveryLibraryCodeHasAMeaningOfItsOwn) {
  const int codes[] = {KVAQ50_ERR_NOT_FOUND,     KVAQ50_ERR_PORT_BUSY, KVAQ50_ERR_SEND,         KVAQ50_ERR_LENGTH,
                       KVAQ50_ERR_NO_START,      KVAQ50_ERR_COMMAND,   KVAQ50_ERR_REJECTED,     KVAQ50_ERR_RECORDING,
                       KVAQ50_ERR_STATUS,        KVAQ50_ERR_LENGTH_FIELD, KVAQ50_ERR_SUM,       KVAQ50_ERR_SEQUENCE,
                       KVAQ50_ERR_CANCELLED,     KVAQ50_ERR_NOT_READY, KVAQ50_ERR_BRIDGE_STATUS, KVAQ50_ERR_SENSOR,
                       KVAQ50_ERR_ARGUMENT,      KVAQ50_ERR_NO_DATA,   KVAQ50_ERR_NO_ENTRY,     KVAQ50_ERR_NO_TRANSFER,
                       aq50::device::kResultTransferTimedOut};
  const QString unknown = aq50::device::ResultCodeText(-77);
  std::set<QString> seen;
  for (const int code : codes) {
    const QString text = aq50::device::ResultCodeText(code);
    EXPECT_NE(text, unknown) << code;
    EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text.toStdString();
  }
  EXPECT_EQ(aq50::device::ResultCodeText(KVAQ50_ERR_NO_START), QStringLiteral("no answer from the logger"));
}

TEST(ProgressBar, LineShowsTheShareDone) {
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("1/1 00A50001"), 15, 30, QStringLiteral("1920/3840 records")),
            QStringLiteral("1/1 00A50001 [###############...............]  50%  1920/3840 records"));
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("x"), 5, 0, QStringLiteral("waiting")),
            QStringLiteral("x [..............................]   0%  waiting"));
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("x"), 47, 47, QString()),
            QStringLiteral("x [##############################] 100%  "));
}

// The bar keeps within the terminal, whatever its width: the bar shrinks,
// then the label goes, then the bar, and the rest is cut; the share done
// stays as long as there is room for it.
TEST(ProgressBar, FitsTheTerminalWidth) {
  const QString label = QStringLiteral("1/2 00A50001 温度計");
  const QString detail = QStringLiteral("1920/3840 records  640 records/s, 0:03 left");
  const struct {
    int columns;
    bool label;
    bool bar;
  } cases[] = {{200, true, true}, {100, true, true}, {80, false, true}, {70, false, true},
               {60, false, false}, {30, false, false}, {10, false, false}, {1, false, false}};
  for (const auto& c : cases) {
    const QString line = ProgressBar::Fit(label, 15, 30, detail, c.columns);
    EXPECT_LE(DisplayWidth(line), std::max(c.columns - 1, 1)) << c.columns << ": " << line.toStdString();
    EXPECT_EQ(line.contains(QStringLiteral("温度計")), c.label) << c.columns << ": " << line.toStdString();
    EXPECT_EQ(line.contains(QLatin1Char('[')), c.bar) << c.columns << ": " << line.toStdString();
    if (c.columns >= 10) {
      EXPECT_TRUE(line.contains(QStringLiteral("50%"))) << c.columns << ": " << line.toStdString();
    }
  }
  EXPECT_EQ(ProgressBar::Fit(QStringLiteral("x"), 47, 47, QString(), 200), ProgressBar::Render(QStringLiteral("x"), 47, 47, QString()));
}

TEST(ProgressBar, RateAndTimeLeft) {
  const struct {
    int done;
    int total;
    double seconds;
    const char* text;
  } cases[] = {
      {0, 8000, 5.0, ""},                                // nothing yet
      {500, 8000, 0.5, ""},                              // too early to say
      {1000, 8000, 2.0, "500 records/s, 0:14 left"},
      {100, 8000, 10.0, "10 records/s, 13:10 left"},
      {10, 8000, 10.0, "1 records/s, 2:13:10 left"},
      {8000, 8000, 16.0, "500 records/s"},               // done: no time left to show
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressBar::RateAndTimeLeft(c.done, c.total, c.seconds), QString::fromUtf8(c.text)) << c.done;
  }
}

TEST(TextWidth, KanjiAndKanaTakeTwoColumnsMarksNone) {
  const struct {
    QString text;
    int width;
  } cases[] = {
      {QStringLiteral("Lab-1"), 5},
      {QStringLiteral("温度計"), 6},
      {QStringLiteral("ｱｲｳ"), 3},             // halfwidth kana
      {QStringLiteral("ＡＢ"), 4},            // fullwidth Latin
      {QStringLiteral("e\u0301"), 1},         // e with a combining accent
      {QStringLiteral("°C"), 2},
      {QString::fromUcs4(U"\U00020BB7"), 2},  // outside the BMP
      {QString(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text.toStdString();
  EXPECT_EQ(PadToWidth(QStringLiteral("温度"), 6), QStringLiteral("温度  "));
  EXPECT_EQ(CutToWidth(QStringLiteral("温度計"), 5), QStringLiteral("温度"));
}

bool IsAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != QLatin1Char('\n'))) return false;
  }
  return true;
}

// With -v the core's messages are printed in English, values and all; no
// Japanese text of the string table reaches the terminal.
TEST(CoreMessages, InEnglishWithTheirValues) {
  using aq50::res::Text;
  const struct {
    QString shown;  // as the core shows it
    const char* english;
  } cases[] = {
      {Text(aq50::kTextBusy), "another operation is communicating with the loggers; try again"},
      {Text(aq50::kTextNoLoggerConnected), "no logger is connected"},
      {Text(aq50::kTextDownloadCancelled), "the download was cancelled"},
      {aq50::res::Format(aq50::kTextNoRecordedData, "Lab-1"), "[Lab-1] holds no recorded data"},
      {Text(aq50::kTextReportHead) + QStringLiteral("\n\n") + Text(aq50::kTextReportIntro) +
           aq50::res::Format(aq50::kTextReportLine, "Lab-1", "00A50001", -6) +
           aq50::res::Format(aq50::kTextReportLine, "", "00A50002", -9),
       "communication or setting failed with these loggers:\n00A50001 Lab-1: error code -6\n00A50002 : error code -9"},
      {aq50::res::Format(aq50::kTextNameTooLong, 16, "CH.2 : "), "at most 16 bytes: CH.2 : "},
      {QStringLiteral("何か別の知らせ"), "(a message of the main program that has no English text here)"},
  };
  for (const auto& c : cases) EXPECT_EQ(EnglishCoreMessage(c.shown), QString::fromUtf8(c.english)) << c.english;
  for (const int id : {aq50::kTextRecordingRefused, aq50::kTextSelectLoggers, aq50::kTextDownloadDone,
                       aq50::kTextSaveFailed, aq50::kTextNoFileNoGraph, aq50::kTextHoursOutOfRange,
                       aq50::kTextSelectFolderRows, aq50::kTextFolderTooLong, aq50::kTextCommunicationFailed,
                       aq50::kTextReportHead, aq50::kTextRecordingStarted, aq50::kTextRecordingReserved,
                       aq50::kTextRecordingStopped, aq50::kTextStartInPast, aq50::kTextSendDone,
                       aq50::kTextLoggerVanished, aq50::kTextSettingDone, aq50::kTextSendFailed,
                       aq50::kTextPowerOff, aq50::kTextPowerOn}) {
    const QString english = EnglishCoreMessage(Text(id));
    EXPECT_TRUE(IsAscii(english) && !english.startsWith(QLatin1Char('('))) << id << ": " << english.toStdString();
  }
}

}  // namespace
