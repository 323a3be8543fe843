// A continuous archive per logger, built from successive downloads.
//
// The archive of a logger is a set of segments, each an ordinary data file:
// one run of records with one interval and no gap, record i taken at
// start + i x interval. A data file holds one start and one interval per
// channel, so a recording that restarted, changed its interval, or lost
// records the logger overwrote before they were fetched begins a segment of
// its own; a real gap stays a gap.
//
// A download joins a segment when it continues or overlaps it: the same
// interval, and the records both hold are identical. Where the two meet is
// found from the times (the segment's time base wins, so the few seconds a
// counted-back start moves from one download to the next do not matter) and,
// when the clock moved, from the records themselves. Records the segment has
// are never replaced: a download whose overlap differs is kept apart as a
// segment of its own, so nothing in the archive is ever lost.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "data_file_reader.h"

namespace aq50::datafile {

// A time-aligned join needs at least one identical record (or the download
// to start right after the segment's last); a join found away from where the
// times put it needs this many.
inline constexpr int64_t kArchiveShiftedOverlap = 16;

struct ArchiveMerge {
  // The segment the download joins (index into the given segments), or -1
  // when it begins a new one.
  int segment = -1;
  DataFile merged;        // the segment to write: the old records, then the new
  int64_t newRecords = 0;  // records the archive did not hold before
};

// Whether the file has the shape of one segment: at least one channel, all
// with the same start, interval (above 0) and number of records.
bool IsSegment(const DataFile& file);

// The download (IsSegment) merged into the logger's segments. The merged
// segment takes the download's names, limits and settings (the newest), and
// keeps the segment's start when the download adds only later records.
ArchiveMerge MergeIntoArchive(const std::vector<DataFile>& segments, const DataFile& download);

// Writes a segment to path whole or not at all (temporary file, flushed to
// disk, renamed over the target, folder synced). On failure the file that was
// there stays as it was; error says why.
bool WriteSegmentFile(const QString& path, const DataFile& segment, QString* error = nullptr);

}  // namespace aq50::datafile
