#include "archive_merge.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>

#include "data_file_writer.h"
#include "local_time.h"

namespace aq50::datafile {

namespace {

int64_t StartOf(const DataFile& file) { return file.channels.front().start.utcSeconds; }
int64_t IntervalOf(const DataFile& file) { return file.channels.front().interval; }
int64_t CountOf(const DataFile& file) { return static_cast<int64_t>(file.channels.front().codes.size()); }

// Record i of a against record j of b, every channel.
bool SameRecord(const DataFile& a, int64_t i, const DataFile& b, int64_t j) {
  for (size_t c = 0; c < a.channels.size(); ++c) {
    if (a.channels[c].codes[static_cast<size_t>(i)] != b.channels[c].codes[static_cast<size_t>(j)]) return false;
  }
  return true;
}

// The records the segment and the download both hold when the download's
// first record is the segment's record k; -1 when one of them differs.
int64_t IdenticalOverlap(const DataFile& segment, const DataFile& download, int64_t k) {
  const int64_t low = std::max<int64_t>(0, k);
  const int64_t high = std::min(CountOf(segment), k + CountOf(download));
  for (int64_t i = low; i < high; ++i) {
    if (!SameRecord(segment, i, download, i - k)) return -1;
  }
  return std::max<int64_t>(0, high - low);
}

// Nearest whole number of intervals (halves away from zero).
int64_t NearestSlot(int64_t offset, int64_t interval) {
  const int64_t half = interval / 2;
  return offset >= 0 ? (offset + half) / interval : -((-offset + half) / interval);
}

struct Join {
  int segment = -1;
  int64_t k = 0;         // the download's first record is the segment's record k
  int64_t distance = 0;  // slots between k and where the times put it
};

// Where the download joins this segment, if it does.
std::optional<Join> FindJoin(const DataFile& segment, const DataFile& download) {
  if (segment.channels.size() != download.channels.size() || IntervalOf(segment) != IntervalOf(download)) {
    return std::nullopt;
  }
  const int64_t m = CountOf(segment);
  const int64_t n = CountOf(download);
  const int64_t k0 = NearestSlot(StartOf(download) - StartOf(segment), IntervalOf(segment));
  std::optional<Join> best;
  const auto consider = [&](int64_t k, int64_t needed) {
    const int64_t distance = k > k0 ? k - k0 : k0 - k;
    if (best && best->distance <= distance) return;
    const int64_t overlap = IdenticalOverlap(segment, download, k);
    if (overlap < needed) return;
    best = Join{-1, k, distance};
  };
  // Where the times put it: one identical record, or straight after the last.
  if (k0 == m) {
    best = Join{-1, k0, 0};
  } else {
    consider(k0, 1);
  }
  // Elsewhere (the clock moved): a long identical run, anchored on the first
  // record of the later-starting one.
  // A shorter download found nowhere near its time begins a segment instead.
  if (best || std::min(m, n) < kArchiveShiftedOverlap) return best;
  for (int64_t k = 0; k < m; ++k) {
    if (SameRecord(segment, k, download, 0)) consider(k, kArchiveShiftedOverlap);
  }
  for (int64_t j = 1; j < n; ++j) {
    if (SameRecord(segment, 0, download, j)) consider(-j, kArchiveShiftedOverlap);
  }
  return best;
}

// The moment as the local time the writer takes.
std::optional<std::tm> LocalOf(int64_t utcSeconds) {
  std::tm local{};
  if (!ToLocalTime(utcSeconds, local)) return std::nullopt;
  return local;
}

bool SyncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool IsSegment(const DataFile& file) {
  if (file.channels.empty()) return false;
  const DataChannel& first = file.channels.front();
  if (first.interval == 0) return false;
  return std::all_of(file.channels.begin(), file.channels.end(), [&](const DataChannel& c) {
    return c.start.utcSeconds == first.start.utcSeconds && c.interval == first.interval &&
           c.codes.size() == first.codes.size();
  });
}

ArchiveMerge MergeIntoArchive(const std::vector<DataFile>& segments, const DataFile& download) {
  ArchiveMerge result;
  std::optional<Join> chosen;
  for (size_t s = 0; s < segments.size(); ++s) {
    if (!IsSegment(segments[s])) continue;
    std::optional<Join> join = FindJoin(segments[s], download);
    if (join && (!chosen || join->distance < chosen->distance)) {
      join->segment = static_cast<int>(s);
      chosen = join;
    }
  }
  if (!chosen) {
    result.merged = download;
    result.newRecords = CountOf(download);
    return result;
  }

  const DataFile& segment = segments[static_cast<size_t>(chosen->segment)];
  const int64_t k = chosen->k;
  const int64_t m = CountOf(segment);
  const int64_t n = CountOf(download);
  const int64_t first = std::min<int64_t>(0, k);
  const int64_t end = std::max(m, k + n);
  result.segment = chosen->segment;
  result.newRecords = (end - first) - m;
  result.merged = download;
  const int64_t interval = IntervalOf(segment);
  for (size_t c = 0; c < result.merged.channels.size(); ++c) {
    DataChannel& out = result.merged.channels[c];
    const std::vector<uint16_t>& old = segment.channels[c].codes;
    const std::vector<uint16_t>& fresh = download.channels[c].codes;
    std::vector<uint16_t> codes(static_cast<size_t>(end - first));
    for (int64_t i = 0; i < n; ++i) codes[static_cast<size_t>(k + i - first)] = fresh[static_cast<size_t>(i)];
    // The segment's own records stand (where both hold one they are equal).
    for (int64_t i = 0; i < m; ++i) codes[static_cast<size_t>(i - first)] = old[static_cast<size_t>(i)];
    out.codes = std::move(codes);
    out.start = segment.channels[c].start;
    out.start.utcSeconds = StartOf(segment) + first * interval;
    out.interval = segment.channels[c].interval;
    out.intervalByte = segment.channels[c].intervalByte;
  }
  return result;
}

bool WriteSegmentFile(const QString& path, const DataFile& segment, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!IsSegment(segment)) return fail(QStringLiteral("not one run of records"));
  if (CountOf(segment) > std::numeric_limits<int32_t>::max()) return fail(QStringLiteral("too many records"));
  const std::optional<std::tm> local = LocalOf(StartOf(segment));
  if (!local) return fail(QStringLiteral("the start time cannot be converted"));

  // Written whole under a name of its own, made durable, and only then put
  // in place: a kill or a power cut leaves the old segment or the new one.
  const QString part = path + QStringLiteral(".part");
  DataFileWriter writer;
  if (!writer.WriteOpen(part)) return fail(QStringLiteral("%1: cannot be written").arg(part));
  writer.StartSetHeader();
  for (const uint16_t channel : segment.registeredChannels) writer.RegistChannelNo(channel);
  int saved = writer.SaveHeader();
  for (const DataChannel& c : segment.channels) {
    if (!saved) break;
    saved = writer.SaveChannel(c, *local);
  }
  if (writer.Close() == 0 || !saved) {
    QFile::remove(part);
    return fail(QStringLiteral("%1: the segment could not be written (disk full?)").arg(part));
  }
  if (!SyncPath(part, O_RDONLY)) {
    QFile::remove(part);
    return fail(QStringLiteral("%1: could not be flushed to disk").arg(part));
  }
  if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(part);
    return fail(QStringLiteral("%1: could not be put in place").arg(path));
  }
  SyncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
  return true;
}

}  // namespace aq50::datafile
