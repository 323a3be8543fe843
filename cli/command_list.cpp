#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <span>

#include "KvAq50Com.h"
#include "aq50/recording_state.h"
#include "commands.h"
#include "logger_scan.h"
#include "output.h"
#include "result_text.h"
#include "settings_text.h"
#include "text_codec.h"

namespace aq50::cli {
namespace {

// Columns padded to their widest cell, two blanks apart.
QString FormatTable(const std::vector<QStringList>& rows) {
  std::vector<qsizetype> widths;
  for (const QStringList& row : rows) {
    widths.resize(std::max(widths.size(), static_cast<size_t>(row.size())));
    for (qsizetype c = 0; c < row.size(); ++c) {
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], row[c].size());
    }
  }
  QString out;
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      line += c + 1 < row.size() ? row[c].leftJustified(widths[static_cast<size_t>(c)] + 2) : row[c];
    }
    out += line + QLatin1Char('\n');
  }
  return out;
}

}  // namespace

int RunList(Session& session) {
  device::DeviceAccess& access = session.access();
  if (!access.AcquireForCommand()) return kExitFailure;
  const std::vector<ListedPort> ports = ScanPorts(access);
  access.lock().Release();

  int status = kExitOk;
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  std::vector<QStringList> rows = {
      {QStringLiteral("PORT"), QStringLiteral("ID"), QStringLiteral("MODEL"), QStringLiteral("NAME"),
       QStringLiteral("STATE"), QStringLiteral("RECORDS"), QStringLiteral("BATTERY")}};
  for (const ListedPort& listed : ports) {
    const ScannedPort& p = listed.scan;
    const QString port = QStringLiteral("COM%1").arg(p.port);
    if (p.result != KVAQ50_OK) {
      PrintError(QStringLiteral("%1: %2 (%3)").arg(port, device::ResultCodeText(p.result)).arg(p.result));
      status = kExitFailure;
      continue;
    }
    const bool tableRead = p.read && p.tableResult == KVAQ50_OK;
    QString state = QStringLiteral("-");
    if (tableRead && listed.heldRecords) {
      state = RecordingStateText(JudgeRecordingState(FactsFromTable(std::span(p.table), *listed.heldRecords), now));
    }
    if (p.IsOurs() && !tableRead) {
      PrintLoggerError(p.id, p.tableResult);
      status = kExitFailure;
    }
    rows.push_back({port, device::LoggerIdText(p.id), ModelText(p.model),
                    Printable(text::FromShiftJis(QByteArray(p.name.data()))), state,
                    listed.heldRecords ? QString::number(*listed.heldRecords) : QStringLiteral("-"),
                    BatteryText(p.batteryVoltage)});
  }
  if (rows.size() == 1) {
    PrintError(QStringLiteral("no logger connected"));
    return status;
  }
  PrintOut(FormatTable(rows));
  return status;
}

}  // namespace aq50::cli
