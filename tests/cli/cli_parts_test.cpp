// The pieces of aq50ctl that need no logger: the recording state's text, logger
// IDs typed by the user, the texts of values and result codes, the progress
// bar's line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <map>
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
  // Each state is listed with its literal word, so changing a word in the program must be matched
  // here. The words are plain ASCII, which is why the Latin-1 conversion below loses nothing.
  const struct {
    aq50::RecordingState state;
    const char* text;
  } cases[] = {{Waiting, "waiting"}, {Recording, "recording"}, {Full, "full"}, {Stopped, "stopped"},
               {Unknown, "unknown"}};
  for (const auto& c : cases) EXPECT_EQ(RecordingStateText(c.state), QString::fromLatin1(c.text));
}

// The rows fix what counts as an ID: one to eight hexadecimal digits in either case, with an
// optional 0x or 0X in front. Empty text, a bare prefix, nine digits, a foreign letter, a sign or
// an inner space all give no ID.
TEST(LoggerId, HexadecimalWithOrWithoutPrefix) {
  const struct {
    const char* text;
    // Empty means the text was refused. A separate state is needed because 0xFFFFFFFF is accepted
    // as an ID, so that value cannot double as an error mark.
    std::optional<uint32_t> id;
  } cases[] = {
      {"00A50001", 0x00A50001}, {"a50001", 0x00A50001}, {"0xFFFFFFFF", 0xFFFFFFFF}, {"0X1", 1},
      {"", std::nullopt},       {"0x", std::nullopt},   {"123456789", std::nullopt}, {"12G4", std::nullopt},
      {"-1", std::nullopt},     {"00A5 0001", std::nullopt},
  };
  // The quotes in the failure message make the empty row and the row with an inner space
  // recognisable.
  for (const auto& c : cases) EXPECT_EQ(ParseLoggerId(c.text), c.id) << '"' << c.text << '"';
}

TEST(ValueTexts, IntervalsBatteriesAndModels) {
  // Intervals are given in seconds and split into larger units, with zero parts left out: 90 gives
  // 1 min 30 s, but 600 gives 10 min without "0 s".
  EXPECT_EQ(IntervalText(1), QStringLiteral("1 s"));
  EXPECT_EQ(IntervalText(30), QStringLiteral("30 s"));
  EXPECT_EQ(IntervalText(90), QStringLiteral("1 min 30 s"));
  EXPECT_EQ(IntervalText(600), QStringLiteral("10 min"));
  EXPECT_EQ(IntervalText(7200), QStringLiteral("2 h"));
  // Battery readings are in hundredths of a volt: 310 becomes 3.10. The fraction keeps two digits,
  // so 5 must become 0.05 and not 0.5.
  EXPECT_EQ(BatteryText(310), QStringLiteral("3.10 V"));
  EXPECT_EQ(BatteryText(5), QStringLiteral("0.05 V"));
  // The sentinel for a missing reading has to be caught before the division, or it would be
  // printed as a voltage.
  EXPECT_EQ(BatteryText(aq50::kNoBatteryReading), QStringLiteral("-"));
  EXPECT_EQ(ModelText(KVAQ50_MODEL_CODE), QStringLiteral("AQ-50"));
  // A model code without a name of its own still shows its number, so the user can tell which
  // device answered.
  EXPECT_EQ(ModelText(1125), QStringLiteral("model 1125"));
  // A name from the logger cannot send escape sequences to the terminal.
  EXPECT_EQ(Printable(QStringLiteral("Lab\x1b[2J\n1")), QStringLiteral("Lab?[2J?1"));
}

TEST(ValueTexts, MonitorLineMarksMissingValues) {
  // Temperature and humidity are raw values in tenths with 1000 added: (1234 - 1000) / 10 = 23.4
  // and (1567 - 1000) / 10 = 56.7. The CO2 word is encoded too: 0x19C4 is 6596 as a plain number,
  // yet the line says 5000 ppm. The time 1800000000 is 08:00 UTC, shown as 17:00 at +09:00.
  EXPECT_EQ(ReadingLine(1800000000, 0x19C4, 1234, 1567),
            QStringLiteral("2027-01-15T17:00:00+09:00  CO2  5000 ppm   23.4 °C   56.7 %RH\n"));
  // Each missing value becomes a dash, right-aligned in the same field as a number, so successive
  // monitor lines stay in columns.
  EXPECT_EQ(ReadingLine(1800000000, 0xF000, 0xEEEE, 0xEEEE),
            QStringLiteral("2027-01-15T17:00:00+09:00  CO2     - ppm      - °C      - %RH\n"));
}

TEST(ResultText, EveryLibraryCodeHasAMeaningOfItsOwn) {
  // A code added to the library has to be added here by hand; the test cannot discover it.
  const int codes[] = {KVAQ50_ERR_NOT_FOUND,     KVAQ50_ERR_PORT_BUSY, KVAQ50_ERR_SEND,         KVAQ50_ERR_LENGTH,
                       KVAQ50_ERR_NO_START,      KVAQ50_ERR_COMMAND,   KVAQ50_ERR_REJECTED,     KVAQ50_ERR_RECORDING,
                       KVAQ50_ERR_STATUS,        KVAQ50_ERR_LENGTH_FIELD, KVAQ50_ERR_SUM,       KVAQ50_ERR_SEQUENCE,
                       KVAQ50_ERR_CANCELLED,     KVAQ50_ERR_NOT_READY, KVAQ50_ERR_BRIDGE_STATUS, KVAQ50_ERR_SENSOR,
                       KVAQ50_ERR_ARGUMENT,      KVAQ50_ERR_NO_DATA,   KVAQ50_ERR_NO_ENTRY,     KVAQ50_ERR_NO_TRANSFER,
                       aq50::device::kResultTransferTimedOut};
  // The text for a code outside the list is the yardstick: a listed code that yields the same text
  // has no meaning of its own.
  const QString unknown = aq50::device::ResultCodeText(-77);
  std::set<QString> seen;
  for (const int code : codes) {
    const QString text = aq50::device::ResultCodeText(code);
    EXPECT_NE(text, unknown) << code;
    // insert() reports false when the text is already in the set, which catches two codes sharing
    // one text whatever their places in the list.
    EXPECT_TRUE(seen.insert(text).second) << code << " shares its text: " << text.toStdString();
  }
  // The checks above accept any distinct wording, so one text is pinned exactly.
  EXPECT_EQ(aq50::device::ResultCodeText(KVAQ50_ERR_NO_START), QStringLiteral("no answer from the logger"));
}

TEST(ProgressBar, LineShowsTheShareDone) {
  // The bar has 30 cells, so 15 of 30 fills 15 of them. The percentage is right-aligned to three
  // digits, which keeps the text after it from shifting between 0% and 100%.
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("1/1 00A50001"), 15, 30, QStringLiteral("1920/3840 records")),
            QStringLiteral("1/1 00A50001 [###############...............]  50%  1920/3840 records"));
  // A total of 0 occurs before the amount is known; it must draw an empty bar at 0% and not divide
  // by zero.
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("x"), 5, 0, QStringLiteral("waiting")),
            QStringLiteral("x [..............................]   0%  waiting"));
  // An empty detail still leaves the two separating spaces at the end of the line.
  EXPECT_EQ(ProgressBar::Render(QStringLiteral("x"), 47, 47, QString()),
            QStringLiteral("x [##############################] 100%  "));
}

// The bar keeps within the terminal, whatever its width: the bar shrinks,
// then the label goes, then the bar, and the rest is cut; the share done
// stays as long as there is room for it.
TEST(ProgressBar, FitsTheTerminalWidth) {
  // The three kanji make this label 16 characters but 19 columns wide, so a fit that counted
  // characters would overrun the terminal.
  const QString label = QStringLiteral("1/2 00A50001 温度計");
  const QString detail = QStringLiteral("1920/3840 records  640 records/s, 0:03 left");
  // The flags say whether the label and the bar survive at that width. Unshortened, the line takes
  // 102 columns: label 19, a space, bar 32 with its brackets, percentage 5, a gap of 2 and detail
  // 43. At 200 it fits whole; at 100 the limit is 99, so the bar gives up three cells and the
  // label stays.
  const struct {
    int columns;
    bool label;
    bool bar;
  } cases[] = {{200, true, true}, {100, true, true}, {80, false, true}, {70, false, true},
               {60, false, false}, {30, false, false}, {10, false, false}, {1, false, false}};
  for (const auto& c : cases) {
    const QString line = ProgressBar::Fit(label, 15, 30, detail, c.columns);
    // One column is left free at the right edge. The lower bound of 1 covers a terminal of one
    // column, where columns - 1 would be 0.
    EXPECT_LE(DisplayWidth(line), std::max(c.columns - 1, 1)) << c.columns << ": " << line.toStdString();
    EXPECT_EQ(line.contains(QStringLiteral("温度計")), c.label) << c.columns << ": " << line.toStdString();
    // The opening bracket stands for the whole bar, as neither the label nor the detail contains
    // one.
    EXPECT_EQ(line.contains(QLatin1Char('[')), c.bar) << c.columns << ": " << line.toStdString();
    // Ten columns leave nine to use, enough for the percentage; with a single column there is no
    // room for it, so that row is exempt.
    if (c.columns >= 10) {
      EXPECT_TRUE(line.contains(QStringLiteral("50%"))) << c.columns << ": " << line.toStdString();
    }
  }
  // With room to spare, fitting must change nothing, not even the trailing spaces.
  EXPECT_EQ(ProgressBar::Fit(QStringLiteral("x"), 47, 47, QString(), 200), ProgressBar::Render(QStringLiteral("x"), 47, 47, QString()));
}

TEST(ProgressBar, RateAndTimeLeft) {
  // The rate is done / seconds and the time left is the remainder divided by it: 1000 in 2 s is
  // 500 per second, and 7000 / 500 = 14 s. Hours appear only when needed: 7990 s is 2:13:10, while
  // 790 s is 13:10.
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
  // Neither bytes nor UTF-16 units give the right answer: the accented e is two units in one
  // column, and the character outside the BMP is two units in two columns, though a single sign.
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
  // Padding counts columns: two kanji already fill four, so two spaces reach six.
  EXPECT_EQ(PadToWidth(QStringLiteral("温度"), 6), QStringLiteral("温度  "));
  // A wide character is never split: the third kanji would end in column 6, so the cut stops at
  // four columns, one short of the limit.
  EXPECT_EQ(CutToWidth(QStringLiteral("温度計"), 5), QStringLiteral("温度"));
}

// Accepts printable ASCII and line feeds. Other control characters, DEL and everything above are
// refused; empty text passes.
bool IsAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x7E || (c.unicode() < 0x20 && c != QLatin1Char('\n'))) return false;
  }
  return true;
}

// The text ids by their names, as resources/text_ids.h gives them.
std::map<QString, int> TextIdsByName() {
  QFile header(QStringLiteral(AQ50_SOURCE_DIR "/resources/text_ids.h"));
  EXPECT_TRUE(header.open(QIODevice::ReadOnly));
  const QRegularExpression line(QStringLiteral("constexpr int (kText[A-Za-z0-9]+) = (\\d+);"));
  std::map<QString, int> ids;
  for (const QRegularExpressionMatch& m : line.globalMatch(QString::fromUtf8(header.readAll()))) {
    ids[m.captured(1)] = m.captured(2).toInt();
  }
  return ids;
}

// With -v the core's notices are printed in English, values and all; no
// Japanese text of the string table reaches the terminal.
TEST(CoreMessages, NoticesInEnglishWithTheirValues) {
  using aq50::Notice;
  using aq50::NoticeArg;
  const struct {
    Notice notice;
    const char* english;
  } cases[] = {
      {Notice(aq50::kTextBusy), "another operation is communicating with the loggers; try again"},
      {Notice(aq50::kTextNoRecordedData, "Lab-1"), "[Lab-1] holds no recorded data"},
      // A field's name stands as a text id and is worded in English too.
      {Notice(aq50::kTextNameTooLong, 16, NoticeArg::Text(aq50::kTextFieldCh2)), "at most 16 bytes: Ch.2 name"},
      {Notice(aq50::kTextNameTooLong, 32, NoticeArg::Text(aq50::kTextFieldDeviceName)),
       "at most 32 bytes: device name"},
      {Notice(aq50::kTextRecordsWillBeErased).Then(Notice(aq50::kTextAutoCalStopQuestion)),
       "starting a recording erases the data the logger holds\nauto-calibration needs the recording stopped; go on?"},
      // A value is never read for placeholders.
      {Notice(aq50::kTextNoRecordedData, "50%1"), "[50%1] holds no recorded data"},
      {Notice(9999), "(message 9999 of the main program, which has no English text here)"},
  };
  for (const auto& c : cases) EXPECT_EQ(EnglishNotice(c.notice), QString::fromUtf8(c.english)) << c.english;

  aq50::FailureReport report;
  report.loggers = {{0x00A50001u, QStringLiteral("Lab-1"), -6}, {0x00A50002u, QString(), -9}};
  EXPECT_EQ(EnglishFailureReport(report), QStringLiteral("communication or setting failed with these loggers:\n"
                                                         "00A50001 Lab-1: error code -6\n00A50002 : error code -9"));
  report.recordingCode = -9;
  EXPECT_TRUE(EnglishFailureReport(report).endsWith(
      QStringLiteral("\n(error code -9: the logger is recording and takes no settings)")));
}

// Every English text is English, fills the placeholders its Japanese text
// has, and every text id the core's code reachable from the tool names has
// one: a notice added there without English fails here.
TEST(CoreMessages, EveryNoticeTheToolCanMeetHasEnglish) {
  for (const int id : EnglishIds()) {
    const std::optional<QString> english = EnglishText(id);
    ASSERT_TRUE(english && aq50::res::HasText(id)) << id;
    EXPECT_TRUE(IsAscii(*english)) << id << ": " << english->toStdString();
    for (int n = 1; n <= 9; ++n) {
      const QString field = QStringLiteral("%") + QString::number(n);
      EXPECT_EQ(english->contains(field), aq50::res::Text(id).contains(field)) << id << " " << n;
    }
  }
  // Texts these sources name that never reach the user as a notice: names of
  // files, folders and windows, examples, units and the month names.
  const std::set<QString> notNotices = {
      QStringLiteral("kTextExampleDeviceName"), QStringLiteral("kTextExampleId"), QStringLiteral("kTextSaveFilter"),
      QStringLiteral("kTextViewerWindowClass"), QStringLiteral("kTextUnitCelsius"),
      QStringLiteral("kTextUnitFahrenheit"), QStringLiteral("kTextEndless"), QStringLiteral("kTextApplicationFolder"),
      QStringLiteral("kTextCompanyFolder"), QStringLiteral("kTextHelpFile"), QStringLiteral("kTextJanuary"),
      QStringLiteral("kTexts")};
  // The tool links these parts of the core; the property pane's rows are the
  // windows' alone.
  const QDir source(QStringLiteral(AQ50_SOURCE_DIR));
  QStringList files;
  for (const char* folder : {"app/common", "app/device", "app/download", "app/recording", "app/device_settings",
                             "app/shell"}) {
    for (const QFileInfo& file : QDir(source.filePath(QLatin1String(folder))).entryInfoList({QStringLiteral("*.cpp")})) {
      if (file.fileName() != QStringLiteral("property_pane.cpp")) files << file.filePath();
    }
  }
  ASSERT_FALSE(files.isEmpty());
  const QRegularExpression name(QStringLiteral("\\bkText[A-Za-z0-9]+\\b"));
  const std::vector<int> englishIds = EnglishIds();
  const std::set<int> withEnglish(englishIds.begin(), englishIds.end());
  const std::map<QString, int> ids = TextIdsByName();
  for (const QString& path : files) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString code = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& m : name.globalMatch(code)) {
      const QString id = m.captured();
      if (notNotices.count(id) != 0) continue;
      ASSERT_TRUE(ids.count(id) != 0) << id.toStdString() << " in " << path.toStdString();
      EXPECT_TRUE(withEnglish.count(ids.at(id)) != 0) << id.toStdString() << " (" << path.toStdString()
                                                       << ") has no English text";
    }
  }
}

}  // namespace
