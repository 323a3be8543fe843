/*
 * Lists the ports the session finds, as a table padded for the terminal or as a JSON array. A
 * single pass over the ports builds both forms, and the end of the command prints one of them.
 * Trouble with a port is reported as an error during the pass and makes the exit status a failure,
 * but the remaining ports are still listed.
 */
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <span>

#include "KvAq50Com.h"
#include "aq50/recording_state.h"
#include "commands.h"
#include "logger_scan.h"
#include "port_registry.h"
#include "output.h"
#include "result_text.h"
#include "settings_text.h"
#include "text_codec.h"
#include "text_width.h"

namespace aq50::cli {
namespace {

// Columns padded to their widest cell, two blanks apart, measured in
// terminal columns: a name in kanji takes two a character.
QString FormatTable(const std::vector<QStringList>& rows) {
  // The first pass finds the width of each column over all rows, the header included; the second
  // pads with them, so no line can be built before the last row is known.
  std::vector<int> widths;
  for (const QStringList& row : rows) {
    widths.resize(std::max(widths.size(), static_cast<size_t>(row.size())));
    for (qsizetype c = 0; c < row.size(); ++c) {
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], DisplayWidth(row[c]));
    }
  }
  QString out;
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      // A column holding "PORT" and "COM12" is 5 wide, so its cells are padded to 7. The last cell
      // of a row is left unpadded, which keeps blanks off the line's end.
      line += c + 1 < row.size() ? PadToWidth(row[c], widths[static_cast<size_t>(c)] + 2) : row[c];
    }
    out += line + QLatin1Char('\n');
  }
  return out;
}

// The value is worked out before the call even when known is false, so callers must pass an
// expression that is valid in both cases, hence their value_or and conditional arguments.
QJsonValue OrNull(bool known, const QJsonValue& value) { return known ? value : QJsonValue(QJsonValue::Null); }

}  // namespace

int RunList(Session& session, bool json) {
  session.FindLoggers();
  const std::vector<IdentifiedPort>& ports = session.Ports();

  int status = kExitOk;
  // Taken once, so that the states of all loggers are judged against the same moment.
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  std::vector<QStringList> rows = {
      {QStringLiteral("PORT"), QStringLiteral("ID"), QStringLiteral("MODEL"), QStringLiteral("NAME"),
       QStringLiteral("STATE"), QStringLiteral("RECORDS"), QStringLiteral("BATTERY")}};
  QJsonArray loggers;
  for (const IdentifiedPort& listed : ports) {
    const ScannedPort& p = listed.scan;
    const QString port = listed.name;
    // Tested ahead of the general result check, because a port without access gets its own message
    // and a table row, which other failures do not.
    if (listed.denied) {
      PrintError(PermissionDeniedText(listed.device));
      status = kExitFailure;
      rows.push_back({port, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("no access"),
                      QStringLiteral("-"), QStringLiteral("-")});
      loggers.append(QJsonObject{{QStringLiteral("port"), port},
                                 {QStringLiteral("device"), listed.device},
                                 {QStringLiteral("state"), QStringLiteral("no access")},
                                 {QStringLiteral("error"), PermissionDeniedText(listed.device)},
                                 {QStringLiteral("result"), listed.result}});
      continue;
    }
    if (listed.result != KVAQ50_OK) {
      const QString holder = listed.holder.isEmpty() ? QString() : QStringLiteral(", held by %1").arg(listed.holder);
      PrintError(QStringLiteral("%1: %2 (%3)%4").arg(port, device::ResultCodeText(listed.result)).arg(listed.result).arg(holder));
      status = kExitFailure;
      // A port that failed this way appears in the JSON only, without a state; the holder and the
      // ID are added just when they are known.
      QJsonObject failed{{QStringLiteral("port"), port},
                         {QStringLiteral("device"), listed.device},
                         {QStringLiteral("error"), device::ResultCodeText(listed.result)},
                         {QStringLiteral("result"), listed.result}};
      if (!listed.holder.isEmpty()) failed.insert(QStringLiteral("held_by"), listed.holder);
      if (listed.heldId) failed.insert(QStringLiteral("id"), device::LoggerIdText(*listed.heldId));
      loggers.append(failed);
      continue;
    }
    const bool tableRead = listed.TableRead();
    std::optional<RecordingState> state;
    // The state needs both the settings table and the record count. If either is lacking it stays
    // empty, shown as "-" in the table and null in the JSON.
    if (tableRead && listed.heldRecords) {
      state = JudgeRecordingState(FactsFromTable(std::span(p.table), *listed.heldRecords), now);
    }
    // The logger was identified but its settings table could not be read: it keeps its row and its
    // ID, and the error goes out beside them.
    const bool tableFailed = p.IsOurs() && p.read && p.tableResult != KVAQ50_OK;
    if (tableFailed) {
      PrintLoggerError(p.id, p.tableResult);
      status = kExitFailure;
    }
    // The QByteArray is built up to the first zero byte, so the name buffer must contain one.
    const QString name = Printable(text::FromShiftJis(QByteArray(p.name.data())));
    const bool hasBattery = tableRead && p.batteryVoltage != kNoBatteryReading;
    // The cells follow the order of the header row above; a new column has to be added there, here
    // and in the row for a port without access.
    rows.push_back({port, device::LoggerIdText(p.id), ModelText(p.model), name,
                    state ? RecordingStateText(*state) : QStringLiteral("-"),
                    listed.heldRecords ? QString::number(*listed.heldRecords) : QStringLiteral("-"),
                    BatteryText(p.batteryVoltage)});
    // The voltage is held in hundredths, so 612 is written as 6.12.
    QJsonObject logger{
        {QStringLiteral("port"), port},
        {QStringLiteral("device"), listed.device},
        {QStringLiteral("id"), device::LoggerIdText(p.id)},
        {QStringLiteral("model"), ModelText(p.model)},
        {QStringLiteral("model_code"), p.model},
        {QStringLiteral("name"), name},
        {QStringLiteral("state"), OrNull(state.has_value(), state ? RecordingStateText(*state) : QString())},
        {QStringLiteral("records"), OrNull(listed.heldRecords.has_value(), listed.heldRecords.value_or(0))},
        {QStringLiteral("battery_volts"), OrNull(hasBattery, p.batteryVoltage / 100.0)},
        {QStringLiteral("battery_level"), OrNull(tableRead, tableRead ? BatteryLevelWord(p.table) : QString())},
    };
    if (tableFailed) {
      logger.insert(QStringLiteral("error"), device::ResultCodeText(p.tableResult));
      logger.insert(QStringLiteral("result"), p.tableResult);
    }
    loggers.append(logger);
  }
  // Comes before the check for an empty table, so with no ports the JSON form is an empty array
  // rather than an error message.
  if (json) {
    PrintJson(QJsonDocument(loggers));
    return status;
  }
  // The header is always the first row, so a size of one means that no port added a row.
  if (rows.size() == 1) {
    PrintError(QStringLiteral("no logger connected"));
    return status;
  }
  PrintOut(FormatTable(rows));
  return status;
}

}  // namespace aq50::cli
