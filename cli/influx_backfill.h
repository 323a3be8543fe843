// A logger's archive sent on to InfluxDB, each record once: beside the
// archive's segments a small file remembers, per server and database, the
// time of the last record the server took, written only after the server
// answered 204. A run sends the records after it; a run that failed leaves
// it as it was, so the next sends the same records again, which the server
// takes as the same points (same series, same time) and keeps once.
#pragma once

#include <QDir>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "data_file_reader.h"
#include "influx_writer.h"

namespace aq50::cli {

inline constexpr char kInfluxSentFile[] = ".influx-sent.json";

// The time of the last record sent to the target's key; nullopt when none
// was (or the file is damaged, which is noted in error and sends all again).
std::optional<int64_t> ReadSentMark(const QDir& folder, const QString& key, QString* error);
// Keeps `time` for the key, the other keys as they were; the file is
// replaced whole.
bool WriteSentMark(const QDir& folder, const QString& key, int64_t time, QString* error);

// Every record of the segments taken after `after`, in time order, each
// moment once.
std::vector<TimedPoint> ArchivePoints(uint32_t id, const QString& name,
                                      const std::vector<datafile::DataFile>& segments, int64_t after);

struct BackfillResult {
  bool ok = false;
  int64_t sent = 0;
  QString error;
};
// Sends the segments' records that the mark of the folder says the target
// does not hold yet, moving the mark after every batch the server took.
BackfillResult BackfillArchive(uint32_t id, const QString& name, const std::vector<datafile::DataFile>& segments,
                               const QDir& folder, const InfluxTarget& target);

}  // namespace aq50::cli
