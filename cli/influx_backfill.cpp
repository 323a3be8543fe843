/*
 * Sends a logger's archived records to a target and remembers, in a JSON file in the archive
 * folder, how far each target has got. A run reads the target's mark, gathers the later points of
 * all segments into one series ordered by time, and sends them with a function that stores the new
 * mark. Marks are kept by target key, so targets advance independently.
 */
#include "influx_backfill.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <limits>

#include "save_file.h"

namespace aq50::cli {
namespace {

QString MarkPath(const QDir& folder) { return folder.filePath(QLatin1String(kInfluxSentFile)); }

// A file that does not exist is an empty set of marks, the normal state before the first send.
// Nullopt means the file is there but unreadable or damaged. The error pointer may be null.
std::optional<QJsonObject> ReadMarks(const QDir& folder, QString* error) {
  QFile file(MarkPath(folder));
  if (!file.exists()) return QJsonObject();
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1 cannot be read: %2").arg(file.fileName(), file.errorString());
    return std::nullopt;
  }
  QJsonParseError parse{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
  if (parse.error != QJsonParseError::NoError || !document.isObject()) {
    if (error) *error = QStringLiteral("%1 is damaged").arg(file.fileName());
    return std::nullopt;
  }
  return document.object();
}

}  // namespace

// Nullopt has two meanings, told apart by the error text: it is set when the file could not be
// used and left alone when the key simply has no numeric mark.
std::optional<int64_t> ReadSentMark(const QDir& folder, const QString& key, QString* error) {
  const auto marks = ReadMarks(folder, error);
  if (!marks) return std::nullopt;
  const QJsonValue value = marks->value(key);
  if (!value.isDouble()) return std::nullopt;
  // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53.
  return static_cast<int64_t>(value.toDouble());
}

bool WriteSentMark(const QDir& folder, const QString& key, int64_t time, QString* error) {
  // The existing marks are read first so that those of other targets survive the rewrite. An
  // unusable file counts as empty, and the new one then holds this key alone.
  QJsonObject marks = ReadMarks(folder, nullptr).value_or(QJsonObject());
  marks.insert(key, static_cast<qint64>(time));
  const QByteArray bytes = QJsonDocument(marks).toJson(QJsonDocument::Indented);
  QSaveFile file(MarkPath(folder));
  // The steps stop at the first failure. QSaveFile writes to a temporary file, so a failed open or
  // a short write leaves the old marks in place.
  const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitWhole(file);
  if (!ok && error) *error = QStringLiteral("%1 cannot be written: %2").arg(file.fileName(), file.errorString());
  return ok;
}

std::vector<TimedPoint> ArchivePoints(uint32_t id, const QString& name,
                                      const std::vector<datafile::DataFile>& segments, int64_t after) {
  std::vector<TimedPoint> points;
  for (const datafile::DataFile& segment : segments) {
    std::vector<TimedPoint> some = SegmentPoints(id, name, segment, after);
    points.insert(points.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
  }
  // A moment two segments both hold is one point of the series: the first
  // segment's record (the archive keeps apart a download that differs).
  std::stable_sort(points.begin(), points.end(),
                   [](const TimedPoint& a, const TimedPoint& b) { return a.time < b.time; });
  // unique removes only neighbours, so the sort must come first. Segments with times 10, 20 and
  // 20, 30 sort to 10, 20, 20, 30 and leave 10, 20, 30.
  points.erase(std::unique(points.begin(), points.end(),
                           [](const TimedPoint& a, const TimedPoint& b) { return a.time == b.time; }),
               points.end());
  return points;
}

BackfillResult BackfillArchive(uint32_t id, const QString& name, const std::vector<datafile::DataFile>& segments,
                               const QDir& folder, const InfluxTarget& target) {
  BackfillResult result;
  QString markError;
  // Without a mark the smallest int64 stands in as the limit, so the whole archive is taken.
  const std::optional<int64_t> mark = ReadSentMark(folder, target.Key(), &markError);
  const std::vector<TimedPoint> points =
      ArchivePoints(id, name, segments, mark.value_or(std::numeric_limits<int64_t>::min()));
  const SendOutcome sent = SendPoints(target, points, [&](int64_t last, QString* error) {
    return WriteSentMark(folder, target.Key(), last, error);
  });
  result.sent = sent.sent;
  result.error = sent.error;
  // A mark problem is reported but does not make the result fail, so callers must test ok rather
  // than an empty error.
  if (!markError.isEmpty()) result.error = markError + QStringLiteral("; every record was sent again") +
                                           (sent.error.isEmpty() ? QString() : QStringLiteral("; ") + sent.error);
  result.ok = sent.error.isEmpty();
  return result;
}

}  // namespace aq50::cli
