// What the application core tells the user, as values: a notice is a text id
// of the string table with the values that fill its placeholders; the failure
// report lists the loggers a command failed with. Each front end renders them
// in its own words: the windows through the string table (RenderNotice,
// RenderFailureReport), the command-line tool through its English table.
#pragma once

#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <optional>
#include <vector>

#include "string_table.h"

namespace aq50 {

// One value of a notice: shown as it is (a logger's name, an ID, a code, a
// count, a file name), or a text of the table (a field's name), which each
// front end words in its own language.
struct NoticeArg {
  QString value;
  int textId = 0;  // nonzero: the text with this id stands here

  NoticeArg() = default;
  NoticeArg(const QString& v) : value(v) {}  // NOLINT: values convert as they are
  NoticeArg(const char* v) : value(QString::fromUtf8(v)) {}  // NOLINT
  template <std::integral N>
  NoticeArg(N n) : value(QString::number(n)) {}  // NOLINT: "%d" of the number
  // The text of the table with this id as a value.
  static NoticeArg Text(int id) {
    NoticeArg arg;
    arg.textId = id;
    return arg;
  }
  bool operator==(const NoticeArg& other) const = default;
};

struct Notice {
  int id = 0;                    // 0: nothing to tell
  std::vector<NoticeArg> args;  // %1, %2, ... of the text, in order
  // Notices shown in the same box below this one, each after a blank line
  // (a confirmation with its note, an explanation with the limit it broke).
  std::vector<Notice> more;

  Notice() = default;
  template <typename... Args>
  explicit Notice(int textId, const Args&... values) : id(textId), args{NoticeArg(values)...} {}

  bool empty() const { return id == 0; }

  // This notice with another shown below it.
  Notice& Then(Notice next) {
    more.push_back(std::move(next));
    return *this;
  }
  bool operator==(const Notice& other) const = default;
};

// One logger a command failed with.
struct FailedLogger {
  uint32_t id = 0;
  QString name;  // empty for a logger that has left the device list meanwhile
  int32_t code = 0;
  bool operator==(const FailedLogger& other) const = default;
};

// The failures of one command, in the order the loggers were handled.
struct FailureReport {
  std::vector<FailedLogger> loggers;
  // The "refused while recording" code when one of the loggers failed with
  // it: the report then adds its note about recording loggers.
  std::optional<int32_t> recordingCode;
  bool operator==(const FailureReport& other) const = default;
};

// The logger ID as 8 upper-case hexadecimal digits ("%08X"): the "Serial
// No." of the failure report, the internal ID of file names and settings.
QString LoggerIdText(uint32_t id);

// The notice in the string table's words (the windows' texts).
QString RenderNotice(const Notice& notice);
// The failure report in the string table's words: its head, its intro, one
// line a logger and the note when a logger was recording.
QString RenderFailureReport(const FailureReport& report);

}  // namespace aq50
