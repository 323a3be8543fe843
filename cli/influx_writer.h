// Points written to an InfluxDB server over its HTTP API: 1.x (/write with a
// database) or 2.x (/api/v2/write with an organisation, a bucket and a
// token). The points are the monitor's Influx lines, so what is written
// later from the loggers' memory and what the live feed wrote are one series.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "data_file_reader.h"
#include "monitor_output.h"

namespace aq50::cli {

// At most this many points go in one request.
inline constexpr int kInfluxBatchPoints = 5000;
// The file of the server's credentials: username and password (1.x), token (2.x).
inline constexpr char kInfluxConfigName[] = "influx.conf";
// Environment variables over the file: AQ50_INFLUX_USERNAME, ..._PASSWORD, ..._TOKEN.
inline constexpr char kInfluxEnvPrefix[] = "AQ50_INFLUX_";

struct InfluxTarget {
  QUrl server;       // http(s)://host[:port][/path], no query
  QString database;  // 1.x
  QString org;       // 2.x
  QString bucket;    // 2.x
  QString username;  // 1.x, optional
  QString password;  // 1.x, optional
  QString token;     // 2.x
  bool IsV2() const { return !bucket.isEmpty(); }
  // What identifies the series' home: the server and the database (or the
  // organisation and the bucket), never a credential.
  QString Key() const;
  // The server for messages: without a user name or password.
  QString ServerText() const;
};

struct InfluxOptions {
  std::string url;
  std::string database;
  std::string org;
  std::string bucket;
  bool Given() const { return !url.empty(); }
};

// The target of the options with the credentials of the config file and
// the environment. nullopt with the reason in error for a URL that is not
// http(s) or holds a user name or query, for neither or both of --db and
// --bucket, --bucket without --org (and the reverse), or 2.x without a token;
// exitCode is then kExitUsage for wrong options, kExitFailure for a
// credentials file that is refused or cannot be read.
std::optional<InfluxTarget> MakeInfluxTarget(const InfluxOptions& options, QString* error, int* exitCode);

struct InfluxRequest {
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
};
// The request that writes line-protocol points (times in nanoseconds).
InfluxRequest BuildWriteRequest(const InfluxTarget& target);

struct WriteOutcome {
  bool ok = false;  // the server answered 204
  QString error;    // else why: the status and the body, or the network's reason
};

// Sends one batch of lines (each ending in LF) and waits for the answer.
WriteOutcome WritePoints(const InfluxTarget& target, const QByteArray& lines);

// One record as a point, with the time it was taken.
struct TimedPoint {
  int64_t time = 0;
  QByteArray line;
};
// The records of a segment (channels CO2, temperature, humidity) taken after
// `after` (seconds since 1970), as the monitor's Influx lines of logger id
// with the given name. An empty vector for a file without three channels.
std::vector<TimedPoint> SegmentPoints(uint32_t id, const QString& name, const datafile::DataFile& segment,
                                      int64_t after);

struct SendOutcome {
  int64_t sent = 0;           // points the server took
  std::optional<int64_t> last;  // the time of the last point it took
  QString error;              // empty when every batch went in
};
// The points (in time order) in batches of kInfluxBatchPoints; after each
// batch the server took, afterBatch is called with its last point's time
// (false from it stops the sending, with its reason in error). Stops at the
// first batch that failed.
SendOutcome SendPoints(const InfluxTarget& target, const std::vector<TimedPoint>& points,
                       const std::function<bool(int64_t last, QString* error)>& afterBatch);

}  // namespace aq50::cli
