/*
 * Turns notice and failure report values into display text by filling string table patterns.
 */
#include "notice.h"

#include "text_ids.h"

namespace aq50 {

QString LoggerIdText(uint32_t id) { return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper(); }

QString RenderNotice(const Notice& notice) {
  QStringList values;
  // A nonzero textId wins over value.
  for (const NoticeArg& arg : notice.args) values << (arg.textId != 0 ? res::Text(arg.textId) : arg.value);
  // Substitution is one pass, so a "%1" inside a logger's name stays literal.
  QString text = res::Format(notice.id, values);
  for (const Notice& next : notice.more) text += QStringLiteral("\n\n") + RenderNotice(next);
  return text;
}

QString RenderFailureReport(const FailureReport& report) {
  QString text = res::Text(kTextReportHead) + QStringLiteral("\n\n") + res::Text(kTextReportIntro);
  for (const FailedLogger& logger : report.loggers) {
    text += res::Format(kTextReportLine, logger.name, LoggerIdText(logger.id), logger.code);
  }
  // Tests presence, not value: a stored code of 0 still adds the note.
  if (report.recordingCode) text += res::Format(kTextReportRecordingNote, *report.recordingCode);
  return text;
}

}  // namespace aq50
