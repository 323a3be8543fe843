/*
 * Turns data files into the series, axis ranges, tick marks, titles and CSV text that the graph
 * window shows. Loading one file, a folder or a mixed selection ends in TimelineFromData, which
 * orders the files by time, picks one channel per quantity from each and has SeriesOf cut them
 * into runs and spans. The resulting GraphFile owns its series and also keeps the files as read,
 * because the CSV export works from those and not from the series. GraphModel holds the finished
 * GraphFiles and works out ranges, units and titles by scanning them at each call, so nothing in
 * it has to be refreshed after a change.
 */
#include "graph_model.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "aq50/reading_codes.h"
#include "aq50/settings_table.h"
#include "channel_check.h"
#include "csv_export.h"
#include "save_file.h"
#include "text_codec.h"
#include "graph_texts.h"

namespace aq50::graph {
namespace {

using datafile::DataChannel;
using datafile::DataFile;
using datafile::ReadError;

constexpr double kMsPerSecond = 1000.0;
// Held as a double so that dividing whole tenths by it keeps the fraction: 235 tenths become 23.5.
constexpr double kTenthsPerUnit = reading::kTenthsPerUnit;
// A file of one record shows half an hour either side of it.
constexpr double kSingleMomentMarginMs = 30 * 60 * kMsPerSecond;
// The value axes leave this share of the span free above and below.
constexpr double kValueMargin = 0.05;
// The smallest margin per quantity, so a flat line does not fill the axis.
constexpr std::array<double, kQuantityCount> kMinimumMargin = {10.0, 0.5, 1.0};
constexpr double kHumidityFull = 100.0;
// The half-width katakana semi-voiced mark that Shift_JIS units use as a
// degree sign ("ﾟC").
constexpr char16_t kHalfWidthDegree = 0xFF9F;
constexpr char16_t kDegree = 0x00B0;

// Entry i belongs to the Quantity whose enum value is i; QuantityOf depends on that order.
constexpr std::array<uint8_t, kQuantityCount> kKinds = table::kKinds;

// The enum values double as array positions 0 to 2. kKinds, kMinimumMargin and the per-quantity
// arrays in TimelineFromData are all indexed this way, so a change to the order of Quantity has to
// be made in them too.
size_t IndexOf(Quantity quantity) { return static_cast<size_t>(quantity); }

// Gives a code in display units. SeriesOf uses it for the warning limits, while the readings
// themselves go through UnitsOf; a code that stands for no reading gives nothing, so such a limit
// is simply absent.
std::optional<double> ValueOf(Quantity quantity, uint16_t code) {
  switch (quantity) {
    case Quantity::kCo2:
      if (const auto ppm = reading::Co2Reading(code)) return static_cast<double>(*ppm);
      return std::nullopt;
    case Quantity::kTemperature:
      if (const auto tenths = reading::TemperatureTenths(code)) return *tenths / kTenthsPerUnit;
      return std::nullopt;
    case Quantity::kHumidity:
      if (const auto tenths = reading::HumidityTenths(code)) return *tenths / kTenthsPerUnit;
      return std::nullopt;
  }
  return std::nullopt;
}

// The quantity of a channel: by its kind, or, in a file whose channels carry
// no kind the program knows, by its number (1 CO2, 2 temperature, 3 humidity),
// the same choice the CSV export makes.
std::optional<Quantity> QuantityOf(const DataChannel& channel, bool fileHasKinds) {
  // The choice between kind and number holds for the whole file. Once one channel has a known
  // kind, a channel with an unknown kind is left out even if its number would fit. Without kinds,
  // number 2 matches index 1, the temperature.
  for (const Quantity q : kQuantities) {
    if (fileHasKinds ? channel.attribute == kKinds[IndexOf(q)]
                     : channel.nameChannel == static_cast<uint16_t>(IndexOf(q) + 1)) {
      return q;
    }
  }
  return std::nullopt;
}

// Trimming comes before the empty test, so a unit made of blanks also falls back to the default.
// The default already has the proper degree sign and needs no replacement.
QString DisplayUnit(const QByteArray& bytes, Quantity quantity) {
  QString unit = text::FromShiftJis(bytes).trimmed();
  if (unit.isEmpty()) return DefaultUnit(quantity);
  unit.replace(QChar(kHalfWidthDegree), QChar(kDegree));
  return unit;
}

// The units a quantity's values are kept in: whole ppm, tenths of °C and %RH.
std::optional<int32_t> UnitsOf(Quantity quantity, uint16_t code) {
  // The scale here has to match UnitsPerValue: a temperature of 23.5 is 235 here and is divided by
  // ten when read back. An empty result marks a record without a value, which is what breaks a run
  // in SeriesOf.
  switch (quantity) {
    case Quantity::kCo2:
      return reading::Co2Reading(code);
    case Quantity::kTemperature:
      return reading::TemperatureTenths(code);
    case Quantity::kHumidity:
      return reading::HumidityTenths(code);
  }
  return std::nullopt;
}

// The divisor that turns UnitsOf's whole numbers back into display values; each Run carries it
// along.
double UnitsPerValue(Quantity quantity) { return quantity == Quantity::kCo2 ? 1.0 : kTenthsPerUnit; }

// The series of one quantity from its channel in each data file, the files
// in time order. A file that starts before the end of those before it gives
// only its later records; a file that continues the last run exactly (the
// same interval, its first record one interval after the run's last) extends
// it, any other file starts a run of its own.
ChannelSeries SeriesOf(const std::vector<const DataChannel*>& channels, Quantity quantity) {
  // The list must hold at least one channel, which TimelineFromData ensures by asking only for
  // quantities it found. Name, unit and limits come from this last, newest channel, while the
  // readings come from all of them.
  const DataChannel& newest = *channels.back();
  ChannelSeries series;
  series.quantity = quantity;
  series.name = text::FromShiftJis(newest.name).trimmed();
  if (series.name.isEmpty()) series.name = QuantityTitle(quantity);
  series.unit = DisplayUnit(newest.unit.text, quantity);
  const double unitsPerValue = UnitsPerValue(quantity);

  // These two carry the time of the last record taken so far from file to file. The flag is
  // separate because no time value could mean "none yet": zero and negative times are real
  // moments.
  bool covered = false;
  double coveredEndMs = 0;
  Run run;
  // Moves the open run into the series and leaves an empty one in its place. With no open run it
  // does nothing, so it may be called at every possible break without producing empty runs.
  const auto endRun = [&series, &run] {
    if (!run.empty()) {
      run.Squeeze();
      series.runs.push_back(std::exchange(run, {}));
    }
  };
  for (const DataChannel* channel : channels) {
    const size_t count = channel->RecordCount();
    const double stepMs = static_cast<double>(channel->interval) * kMsPerSecond;
    const auto timeOf = [channel](size_t i) { return static_cast<double>(channel->RecordTimeUtc(i)) * kMsPerSecond; };
    size_t first = 0;
    if (covered) {
      if (stepMs > 0) {
        // An estimate of the first record after the covered end, clamped before the cast so that
        // it stays a valid index. With a file starting at 0 ms, a step of 60000 and a covered end
        // of 600000 it gives 10; record 10 lies exactly on the covered end, so the loop below
        // moves on to 11.
        const double skip = std::ceil((coveredEndMs - timeOf(0)) / stepMs);
        first = static_cast<size_t>(std::clamp(skip, 0.0, static_cast<double>(count)));
        // The division may round either way at the edge.
        while (first < count && timeOf(first) <= coveredEndMs) ++first;
        while (first > 0 && timeOf(first - 1) > coveredEndMs) --first;
      } else if (count > 0 && timeOf(0) <= coveredEndMs) {
        // Without a positive step there is no later part to cut out, so the first record's time
        // decides for the whole file.
        first = count;
      }
    }
    // Skips an empty file and one that earlier files cover completely. The open run and the
    // covered end stay untouched, so the file after it can still extend the run.
    if (first >= count) continue;
    const double firstMs = timeOf(first);
    series.spans.push_back(RecordSpan{firstMs, stepMs, count - first, channel->interval});
    // Comparing doubles for equality works because the times are whole seconds times 1000, which a
    // double holds exactly. After a last record at 600000 ms with step 60000, a file starting at
    // 660000 extends the run and one starting at 720000 begins a new one.
    const bool continues = !run.empty() && run.stepMs() == stepMs && run.lastMs() + stepMs == firstMs;
    if (!continues) endRun();
    for (size_t i = first; i < count; ++i) {
      // With values in records 0, 1 and 3 and none in record 2, the result is one run of two
      // readings and a second run starting at record 3's own time.
      const std::optional<int32_t> units = UnitsOf(quantity, channel->codes[i]);
      if (!units) {
        endRun();
        continue;
      }
      // A run opens only at a record that has a value, so its start time is that record's time and
      // its later times follow from the step alone.
      if (run.empty()) run = Run(timeOf(i), stepMs, unitsPerValue, channel->interval);
      run.Append(*units);
      const double value = *units / unitsPerValue;
      // The first value seeds both ends. Starting from the zero defaults would give readings of
      // 400 to 600 a minimum of 0.
      if (series.valueCount == 0) series.minValue = series.maxValue = value;
      series.minValue = std::min(series.minValue, value);
      series.maxValue = std::max(series.maxValue, value);
      ++series.valueCount;
    }
    // A run holds records at equal steps only: a gap (a missing value at the
    // end of this file) or the next file's start decide whether it goes on.
    if (!channel->codes.empty() && !UnitsOf(quantity, channel->codes.back())) endRun();
    // Counts the records without a value too, so it equals the sum of the span counts and may
    // exceed valueCount.
    series.recordCount += count - first;
    // The records just taken lie after the previous covered end, so the end moves on to this
    // file's last record without a comparison.
    coveredEndMs = timeOf(count - 1);
    covered = true;
  }
  // Closes the run still open after the last file; without this call its readings would be missing
  // from the series.
  endRun();

  // A channel without a LIMT item reads both limits as zero: no limits.
  // The newest file's limits are the ones in force.
  if (newest.upperLimit != 0 || newest.lowerLimit != 0) {
    // One limit that is not zero is enough to convert both, so a zero next to it is treated as a
    // code like any other.
    series.upperLimit = ValueOf(quantity, newest.upperLimit);
    series.lowerLimit = ValueOf(quantity, newest.lowerLimit);
  }
  return series;
}

// Brings its own blank line, so it can follow a sentence directly and leaves no gap when there is
// no detail.
QString Detail(const QString& text) { return text.isEmpty() ? QString() : QStringLiteral("\n\n(%1)").arg(text); }

}  // namespace

QString QuantityTitle(Quantity quantity) {
  switch (quantity) {
    case Quantity::kCo2:
      return QStringLiteral("CO2");
    case Quantity::kTemperature:
      return GraphTexts::tr("温度");
    case Quantity::kHumidity:
      return GraphTexts::tr("湿度");
  }
  return {};
}

QString DefaultUnit(Quantity quantity) {
  switch (quantity) {
    case Quantity::kCo2:
      return QStringLiteral("ppm");
    case Quantity::kTemperature:
      return QString(QChar(kDegree)) + QLatin1Char('C');
    case Quantity::kHumidity:
      return QStringLiteral("%RH");
  }
  return {};
}

QString GraphFile::SeriesLabel(const ChannelSeries& channel) const {
  // Both texts are filled in by one arg call, so a percent sign followed by a digit in the
  // logger's name is not taken for a placeholder.
  return QStringLiteral("%1: %2").arg(loggerName, channel.name);
}

QString GraphFile::FileName() const {
  if (!timeline || QFileInfo(path).isDir()) return QFileInfo(path).fileName();
  return QStringLiteral("%1 +%2").arg(QFileInfo(path).fileName()).arg(parts.size() - 1);
}

QString ReadErrorSummary(ReadError error) {
  // There is no default label, so a compiler that checks enum switches can point out an error code
  // added later; a value not listed ends in the empty text below.
  switch (error) {
    case ReadError::kNone:
      return {};
    case ReadError::kCannotOpen:
      return GraphTexts::tr("ファイルを読み込めません。");
    case ReadError::kNotDataFile:
      return GraphTexts::tr("データファイル (.thc) ではありません。");
    case ReadError::kNewerVersion:
      return GraphTexts::tr("このプログラムより新しい形式のデータファイルです。新しいバージョンのプログラムで開いてください。");
    case ReadError::kTruncated:
      return GraphTexts::tr("データファイルが途中で切れています (不完全なファイルです)。");
    case ReadError::kBadChecksum:
      return GraphTexts::tr("データファイルが壊れています。");
    case ReadError::kMalformed:
      return GraphTexts::tr("データファイルの形式が正しくありません。");
  }
  return {};
}

// Treats the file as a timeline of one part, so a single file and a joined set go through the same
// channel choice and the same checks.
std::optional<GraphFile> GraphFileFromData(DataFile data, const QString& path, QString* error) {
  std::vector<DataFile> parts;
  parts.push_back(std::move(data));
  return TimelineFromData(std::move(parts), QStringList{path}, path, error);
}

// Takes over the parts and returns them inside the result, oldest first. The work runs in stages
// that must keep their order: sort by start, collect pointers to the usable channels, build the
// series from them, and only then move the parts away.
std::optional<GraphFile> TimelineFromData(std::vector<DataFile> parts, const QStringList& partPaths,
                                          const QString& path, QString* error) {
  GraphFile file;
  // The absolute form is what GraphModel::Add compares, so a file opened once by a relative and
  // once by a full path counts as the same one.
  file.path = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
  // Oldest first, by each file's first record.
  std::vector<size_t> order(parts.size());
  // Positions are sorted instead of the parts themselves, so that each part can still be matched
  // with its path in partPaths at the end.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto startOf = [&parts](size_t i) {
    // A file without channels keeps this largest value and sorts last.
    int64_t start = std::numeric_limits<int64_t>::max();
    for (const DataChannel& channel : parts[i].channels) start = std::min(start, channel.start.utcSeconds);
    return start;
  };
  // Files with the same start keep the order they were given in. The one given later then counts
  // as the newer, which decides the name, unit and limits.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return startOf(a) < startOf(b); });

  // Each file's channel of each quantity; the quantities in the order the
  // first file holding them lists them.
  std::vector<Quantity> shown;
  // Pointers into the channels inside `parts`; they hold only while `parts` is neither moved nor
  // resized, so the parts are moved out after the series are built.
  std::array<std::vector<const DataChannel*>, kQuantityCount> byQuantity;
  for (const size_t index : order) {
    const DataFile& data = parts[index];
    // Decided for each file on its own, so one timeline can join files that carry known kinds with
    // files that do not.
    const bool hasKinds = std::any_of(data.channels.begin(), data.channels.end(), [](const DataChannel& channel) {
      return std::find(kKinds.begin(), kKinds.end(), channel.attribute) != kKinds.end();
    });
    std::array<bool, kQuantityCount> taken{};
    for (const DataChannel& channel : data.channels) {
      const std::optional<Quantity> quantity = QuantityOf(channel, hasKinds);
      // The first channel of a quantity in a file wins. Further ones are passed over before the
      // check below, so they cannot make the load fail.
      if (!quantity || taken[IndexOf(*quantity)]) continue;
      // The reader refuses these already; data from elsewhere gets the same
      // check before a text or a time reaches the chart.
      if (!datafile::ChannelProblem(channel).isEmpty()) {
        if (error) *error = GraphTexts::tr("名前や単位が長すぎるか、記録の時刻が表示できる範囲 (1900年～9999年) を超えています。");
        // One failing channel refuses the whole timeline, not just the file it came from.
        return std::nullopt;
      }
      taken[IndexOf(*quantity)] = true;
      if (byQuantity[IndexOf(*quantity)].empty()) shown.push_back(*quantity);
      byQuantity[IndexOf(*quantity)].push_back(&channel);
      // The name comes from the oldest file that has one, whereas the channel names and limits
      // come from the newest.
      if (file.loggerName.isEmpty()) file.loggerName = text::FromShiftJis(channel.machineName).trimmed();
    }
  }
  // Also reached when there are no parts at all.
  if (shown.empty()) {
    if (error) *error = GraphTexts::tr("表示できるチャンネル (CO2、温度、湿度) がありません。");
    return std::nullopt;
  }
  bool first = true;
  for (const Quantity quantity : shown) {
    // Copies what it needs out of the channels, so the series stay valid once the parts have been
    // moved.
    file.channels.push_back(SeriesOf(byQuantity[IndexOf(quantity)], quantity));
    for (const DataChannel* channel : byQuantity[IndexOf(quantity)]) {
      // The time range covers all records of the shown channels, including those without a value.
      // A channel with no records counts with its start time for both ends.
      const double firstMs = static_cast<double>(channel->RecordTimeUtc(0)) * kMsPerSecond;
      const double lastMs =
          static_cast<double>(channel->RecordTimeUtc(channel->RecordCount() > 0 ? channel->RecordCount() - 1 : 0)) *
          kMsPerSecond;
      // The flag makes the first channel set both ends; comparing with the zero defaults would
      // stretch the range to 1970.
      file.firstMs = first ? firstMs : std::min(file.firstMs, firstMs);
      file.lastMs = first ? lastMs : std::max(file.lastMs, lastMs);
      first = false;
    }
  }
  if (file.loggerName.isEmpty()) file.loggerName = QFileInfo(path).completeBaseName();
  // A folder counts as a timeline even with a single file in it.
  file.timeline = parts.size() > 1 || QFileInfo(path).isDir();
  for (const size_t index : order) {
    // From here on the pointers in byQuantity are no longer used.
    file.parts.push_back(std::move(parts[index]));
    // A list of paths shorter than the parts is filled up with empty strings, so partPaths[i]
    // always belongs to parts[i].
    file.partPaths << (static_cast<qsizetype>(index) < partPaths.size() ? partPaths[static_cast<qsizetype>(index)]
                                                                         : QString());
  }
  return file;
}

// Fails in two ways: a file that cannot be read sets `error`, while one without a usable channel
// leaves it at kNone. Callers must therefore test ok() and not the error code.
LoadResult LoadGraphFile(const QString& path) {
  LoadResult result;
  result.path = path;
  const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  datafile::ReadResult read = datafile::ReadDataFile(path);
  if (!read.ok()) {
    result.error = read.error;
    result.detail = read.errorText;
    result.message = GraphTexts::tr("ファイルを開けませんでした。\n%1\n\n%2%3")
                         .arg(shown, ReadErrorSummary(read.error), Detail(read.errorText));
    return result;
  }
  QString why;
  result.file = GraphFileFromData(std::move(read.file), path, &why);
  if (!result.file) {
    result.detail = QStringLiteral("the file holds no channel that can be shown");
    result.message = GraphTexts::tr("ファイルを開けませんでした。\n%1\n\n%2").arg(shown, why);
  }
  return result;
}

namespace {

// Keeps a file's content together with its path until it is known which timeline it joins. Only
// successful reads are put in here.
struct ReadPart {
  QString path;
  datafile::ReadResult read;
};

// For a read that has already failed. The message names the absolute path, while `path` stays as
// it was given.
LoadResult FailedRead(const QString& path, const datafile::ReadResult& read) {
  LoadResult result;
  result.path = path;
  const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  result.error = read.error;
  result.detail = read.errorText;
  result.message = GraphTexts::tr("ファイルを開けませんでした。\n%1\n\n%2%3")
                       .arg(shown, ReadErrorSummary(read.error), Detail(read.errorText));
  return result;
}

// Splits the pairs into two lists of the same order, which is how TimelineFromData matches a part
// with its path. As in LoadGraphFile, a set without a usable channel leaves `error` at kNone.
LoadResult TimelineResult(std::vector<ReadPart> read, const QString& path) {
  std::vector<DataFile> parts;
  QStringList paths;
  for (ReadPart& part : read) {
    parts.push_back(std::move(part.read.file));
    paths << part.path;
  }
  LoadResult result;
  result.path = path;
  QString why;
  result.file = TimelineFromData(std::move(parts), paths, path, &why);
  if (!result.file) {
    result.detail = QStringLiteral("the files hold no channel that can be shown");
    result.message = GraphTexts::tr("ファイルを開けませんでした。\n%1\n\n%2")
                         .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why);
  }
  return result;
}

// The logger a file was recorded by, as far as the file says: its machine
// name. Empty when it names none.
QByteArray LoggerOf(const DataFile& file) {
  // The name stays in the file's own bytes: it is only compared with other files' names, never
  // shown, so it needs no decoding.
  for (const DataChannel& channel : file.channels) {
    if (!channel.machineName.trimmed().isEmpty()) return channel.machineName.trimmed();
  }
  return {};
}

}  // namespace

// Reads each matching file directly in the folder and builds the timeline from those that succeed;
// it fails only when none can be read or none holds a usable channel.
LoadResult LoadArchiveFolder(const QString& folder) {
  const QDir dir(folder);
  // The name order settles only files with equal start times and the order of the problem
  // messages, since the timeline is sorted by time.
  const QStringList names = dir.entryList({QStringLiteral("*.thc")}, QDir::Files | QDir::Readable, QDir::Name);
  std::vector<ReadPart> read;
  QStringList problems;
  for (const QString& name : names) {
    const QString path = dir.filePath(name);
    datafile::ReadResult one = datafile::ReadDataFile(path);
    if (!one.ok()) {
      problems << FailedRead(path, one).message;
      continue;
    }
    read.push_back({path, std::move(one)});
  }
  if (read.empty()) {
    LoadResult result;
    result.path = folder;
    // One code stands for whatever went wrong with the single files; their own reasons follow in
    // the message.
    result.error = ReadError::kCannotOpen;
    result.detail = QStringLiteral("the folder holds no data file that can be read");
    result.message = GraphTexts::tr("フォルダを開けませんでした。\n%1\n\n%2")
                         .arg(QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath()),
                              GraphTexts::tr("読み込めるデータファイル (.thc) がありません。"));
    if (!problems.isEmpty()) result.message += QStringLiteral("\n\n") + problems.join(QStringLiteral("\n\n"));
    return result;
  }
  // A result can be ok() and still carry a message, namely about the files left out. If the
  // timeline itself fails, its own message is kept.
  LoadResult result = TimelineResult(std::move(read), folder);
  // Files of the folder that could not be read are named, the rest shown.
  if (result.ok() && !problems.isEmpty()) result.message = problems.join(QStringLiteral("\n\n"));
  return result;
}

// Works in two passes: the first reads the paths, finishing folders and failures at once and
// sorting the other files into groups; the second turns each group into a result when its files
// are all known.
std::vector<LoadResult> LoadForView(const QStringList& paths, bool joinLoggers) {
  std::vector<LoadResult> results;
  // Files read, grouped by logger in the order they were given.
  struct Group {
    QByteArray logger;
    size_t slot = 0;  // where its result goes
    std::vector<ReadPart> parts;
  };
  std::vector<Group> groups;
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir()) {
      results.push_back(LoadArchiveFolder(path));
      continue;
    }
    datafile::ReadResult read = datafile::ReadDataFile(path);
    if (!read.ok()) {
      results.push_back(FailedRead(path, read));
      continue;
    }
    const QByteArray logger = LoggerOf(read.file);
    // Without joinLoggers nothing matches, so each file gets a group of its own. Files that name
    // no logger are never joined, as an empty name does not show that they belong together.
    auto group = std::find_if(groups.begin(), groups.end(), [&logger, joinLoggers](const Group& g) {
      return joinLoggers && !logger.isEmpty() && g.logger == logger;
    });
    if (group == groups.end()) {
      // The slot is noted before the placeholder is added, so it is the placeholder's index. This
      // keeps the given order: for two files of one logger with an unreadable file between them,
      // the timeline comes first and the failure second. An index stays valid while `results`
      // grows, a pointer would not.
      groups.push_back(Group{logger, results.size(), {}});
      results.emplace_back();
      group = std::prev(groups.end());
    }
    group->parts.push_back({path, std::move(read)});
  }
  for (Group& group : groups) {
    // A copy, because the parts it comes from are moved away below.
    const QString path = group.parts.front().path;
    // A file alone in its group is named as a single file in the messages.
    if (group.parts.size() == 1) {
      QString why;
      LoadResult& result = results[group.slot];
      result.path = path;
      result.file = GraphFileFromData(std::move(group.parts.front().read.file), path, &why);
      if (!result.file) {
        result.detail = QStringLiteral("the file holds no channel that can be shown");
        result.message = GraphTexts::tr("ファイルを開けませんでした。\n%1\n\n%2")
                             .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why);
      }
    } else {
      results[group.slot] = TimelineResult(std::move(group.parts), path);
    }
  }
  return results;
}

// Exports the parts in time order and leaves out records already covered, judging by the first
// channel of each part. On failure `csv` may already hold rows of earlier parts and should be
// dropped, as WriteCsvOf does.
bool CsvOf(const GraphFile& file, QByteArray& csv, QString* error) {
  csv.clear();
  bool covered = false;
  int64_t coveredEnd = 0;
  for (const DataFile& part : file.parts) {
    if (part.channels.empty()) continue;
    const DataChannel& lead = part.channels.front();
    const size_t count = lead.RecordCount();
    // The records an earlier file holds already are left out.
    size_t skip = 0;
    while (covered && skip < count && lead.RecordTimeUtc(skip) <= coveredEnd) ++skip;
    if (count > 0) {
      // The larger end is kept because a file may lie wholly inside an earlier one and must not
      // pull the covered end back.
      coveredEnd = covered ? std::max(coveredEnd, lead.RecordTimeUtc(count - 1)) : lead.RecordTimeUtc(count - 1);
      covered = true;
    }
    // A part whose first channel is empty is not skipped, since its other channels may have
    // records.
    if (skip >= count && count > 0) continue;
    QByteArray rows;
    if (skip == 0) {
      if (!datafile::CsvFromDataFile(part, rows, error)) return false;
    } else {
      // The part belongs to a const GraphFile, so the shortening is done on a copy; a part with
      // nothing to skip avoids that copy above.
      DataFile later = part;
      for (DataChannel& channel : later.channels) {
        // The number to skip comes from the first channel; a shorter channel just loses all its
        // codes.
        const size_t drop = std::min(skip, channel.codes.size());
        // The start moves by as many records as are erased, so the rest keep their times: dropping
        // 3 records at a 60 second interval moves it 180 seconds.
        channel.start.utcSeconds = channel.RecordTimeUtc(drop);
        channel.codes.erase(channel.codes.begin(), channel.codes.begin() + static_cast<std::ptrdiff_t>(drop));
      }
      if (!datafile::CsvFromDataFile(later, rows, error)) return false;
    }
    // One header line for the whole.
    if (!csv.isEmpty()) {
      // Removes the header line when rows are already there. Rows without a line break consist of
      // nothing but that header and vanish entirely.
      const qsizetype lineEnd = rows.indexOf('\n');
      rows.remove(0, lineEnd < 0 ? rows.size() : lineEnd + 1);
    }
    csv += rows;
  }
  return true;
}

bool WriteCsvOf(const GraphFile& file, const QString& path, QString* error) {
  // A single file goes straight to the file writer. A timeline is first put together in memory, so
  // a part that fails to convert stops the export before anything is saved.
  if (file.parts.size() == 1) return datafile::WriteCsvFile(file.parts.front(), path, error);
  QByteArray csv;
  if (!CsvOf(file, csv, error)) return false;
  return SaveWhole(path, csv, error);
}

// Calculates the indices from the step instead of searching. For 10 records from 0 ms at steps of
// 60000, the range 60000 to 200000 gives first 1 and end 4, the records at 60000, 120000 and
// 180000.
std::pair<size_t, size_t> Run::IndicesIn(double minMs, double maxMs) const {
  const size_t n = units_.size();
  // Written as a negation so that a NaN bound gives an empty result too.
  if (n == 0 || !(maxMs >= minMs)) return {0, 0};
  // Without a positive step the records share one time, so they are either all inside or all
  // outside.
  if (stepMs_ <= 0) return startMs_ >= minMs && startMs_ <= maxMs ? std::pair<size_t, size_t>{0, n} : std::pair<size_t, size_t>{0, 0};
  const double last = static_cast<double>(n - 1);
  // Clamped while still a double, since casting a negative or far too large value to size_t is
  // undefined.
  auto first = static_cast<size_t>(std::clamp(std::ceil((minMs - startMs_) / stepMs_), 0.0, last + 1));
  auto end = static_cast<size_t>(std::clamp(std::floor((maxMs - startMs_) / stepMs_) + 1, 0.0, last + 1));
  // The divisions may round either way at the ends.
  while (first < n && TimeAt(first) < minMs) ++first;
  while (first > 0 && TimeAt(first - 1) >= minMs) --first;
  while (end > 0 && TimeAt(end - 1) > maxMs) --end;
  while (end < n && TimeAt(end) <= maxMs) ++end;
  // Keeps end from falling below first, so callers can subtract the two or loop between them.
  return {first, std::max(first, end)};
}

// Counts like Run::IndicesIn, but `end` is the last record inside, not the one after it. It may go
// down to -1, so a range wholly before the span gives 0 and not 1. With 10 records from 0 ms at
// steps of 60000, the range 60000 to 200000 gives 1 to 3, three records.
size_t RecordSpan::CountIn(double minMs, double maxMs) const {
  if (count == 0 || !(maxMs >= minMs)) return 0;
  if (stepMs <= 0) return startMs >= minMs && startMs <= maxMs ? count : 0;
  const double last = static_cast<double>(count - 1);
  const double first = std::clamp(std::ceil((minMs - startMs) / stepMs), 0.0, last + 1);
  const double end = std::clamp(std::floor((maxMs - startMs) / stepMs), -1.0, last);
  return end >= first ? static_cast<size_t>(end - first + 1) : 0;
}

size_t ChannelSeries::RecordsIn(double minMs, double maxMs) const {
  size_t records = 0;
  for (const RecordSpan& span : spans) records += span.CountIn(minMs, maxMs);
  return records;
}

// A replaced file keeps its place in the order, which the window title and Unit follow. The paths
// are compared as text, so two files with empty paths count as the same.
void GraphModel::Add(GraphFile file) {
  for (GraphFile& open : files_) {
    if (open.path == file.path) {
      open = std::move(file);
      return;
    }
  }
  files_.push_back(std::move(file));
}

void GraphModel::Clear() { files_.clear(); }

std::optional<Range> GraphModel::TimeRange() const {
  if (files_.empty()) return std::nullopt;
  Range range{files_.front().firstMs, files_.front().lastMs};
  for (const GraphFile& file : files_) {
    range.min = std::min(range.min, file.firstMs);
    range.max = std::max(range.max, file.lastMs);
  }
  // A range of zero width would give the axis nothing to scale by.
  if (range.span() <= 0) {
    range.min -= kSingleMomentMarginMs;
    range.max += kSingleMomentMarginMs;
  }
  return range;
}

bool GraphModel::Has(Quantity quantity) const {
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity == quantity) return true;
    }
  }
  return false;
}

// Collects the smallest and largest of the values and limits over the open files, then adds a
// margin. Limits count as well, so a limit line stays on the axis even when no reading comes near
// it.
std::optional<Range> GraphModel::ValueRange(Quantity quantity) const {
  std::optional<Range> range;
  const auto take = [&range](double value) {
    if (!range) {
      range = Range{value, value};
    } else {
      range->min = std::min(range->min, value);
      range->max = std::max(range->max, value);
    }
  };
  // Kept apart from `range` to tell "no such channel", which gets no axis, from "a channel without
  // values", which gets the usual span.
  bool present = false;
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity != quantity) continue;
      present = true;
      // Without a value the minimum and maximum are still their zero defaults and must not count.
      if (channel.valueCount > 0) {
        take(channel.minValue);
        take(channel.maxValue);
      }
      if (channel.upperLimit) take(*channel.upperLimit);
      if (channel.lowerLimit) take(*channel.lowerLimit);
    }
  }
  if (!present) return std::nullopt;
  // A channel with no value at all still gets an axis: the quantity's usual span.
  if (!range) {
    switch (quantity) {
      case Quantity::kCo2:
        return Range{0, 2000};
      case Quantity::kTemperature:
        return Range{0, 40};
      case Quantity::kHumidity:
        return Range{0, kHumidityFull};
    }
  }
  // CO2 from 400 to 1400 gets 5% of 1000, so 350 to 1450. A flat temperature of 23.0 gets the
  // minimum margin, 22.5 to 23.5. Humidity from 98 to 99 gets a margin of 1 and is then cut at the
  // top, 97 to 100.
  const double margin = std::max(range->span() * kValueMargin, kMinimumMargin[IndexOf(quantity)]);
  Range padded{range->min - margin, range->max + margin};
  // Neither ppm nor %RH go below zero, nor %RH above 100, unless a value does.
  if (quantity != Quantity::kTemperature && range->min >= 0) padded.min = std::max(padded.min, 0.0);
  if (quantity == Quantity::kHumidity && range->max <= kHumidityFull) padded.max = std::min(padded.max, kHumidityFull);
  return padded;
}

// An axis has room for one unit, so the first file that has the quantity decides, even if later
// files name it differently.
QString GraphModel::Unit(Quantity quantity) const {
  for (const GraphFile& file : files_) {
    for (const ChannelSeries& channel : file.channels) {
      if (channel.quantity == quantity) return channel.unit;
    }
  }
  return DefaultUnit(quantity);
}

QString GraphModel::AxisTitle(Quantity quantity) const {
  return QStringLiteral("%1 [%2]").arg(QuantityTitle(quantity), Unit(quantity));
}

QString GraphModel::WindowTitle() const {
  QString title = QStringLiteral("GraphTool");
  if (files_.empty()) return title;
  QStringList names;
  for (const GraphFile& file : files_) {
    // A timeline names the period it covers.
    if (file.timeline) {
      const auto day = [](double ms) {
        // Goes through ShownMs so that the conversion to whole milliseconds cannot overflow; the
        // day is in local time, like the ticks.
        return QDateTime::fromMSecsSinceEpoch(ShownMs(ms)).toString(QStringLiteral("yyyy/MM/dd"));
      };
      names << QStringLiteral("%1 (%2 – %3)").arg(file.FileName(), day(file.firstMs), day(file.lastMs));
    } else {
      names << file.FileName();
    }
  }
  return title + QStringLiteral(" - ") + names.join(QStringLiteral(", "));
}

// Rounds the raw step up, so no more than `ticks` whole steps fit in the span. A span of 1000 with
// 6 ticks gives 166.7, which is 1.667 times 100, and so a step of 200.
double NiceStep(double span, int ticks) {
  // A span that is zero, negative, NaN or infinite gets a step of 1, which also keeps the
  // logarithm below from seeing zero.
  if (!(span > 0) || ticks < 1 || !std::isfinite(span)) return 1;
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  const double fraction = raw / power;
  // Stays at 10 when the fraction is above 5: a raw step of 70 becomes 100.
  double nice = 10;
  if (fraction <= 1) nice = 1;
  else if (fraction <= 2) nice = 2;
  else if (fraction <= 5) nice = 5;
  return nice * power;
}

qint64 ShownMs(double ms) {
  if (!(ms >= kEarliestShownMs)) return static_cast<qint64>(kEarliestShownMs);  // NaN too
  if (ms >= kLatestShownMs) return static_cast<qint64>(kLatestShownMs);
  return static_cast<qint64>(ms);
}

// Picks the finest step that keeps within the allowed number of ticks, collects the round local
// moments at that step, then labels them in a form that suits the step and the range.
std::vector<TimeTick> TimeTicks(Range visible, int maxTicks) {
  std::vector<TimeTick> ticks;
  // Only the part of the range a calendar shows gets ticks (a NaN bound
  // none), so every moment below converts to whole milliseconds safely.
  const double low = std::max(visible.min, kEarliestShownMs);
  const double high = std::min(visible.max, kLatestShownMs);
  if (!(high > low) || maxTicks < 1) return ticks;
  const auto most = static_cast<size_t>(std::min(maxTicks, kMaxTimeTicks));
  const double span = high - low;
  constexpr qint64 kSecond = 1000;
  constexpr qint64 kMinute = 60 * kSecond;
  constexpr qint64 kHour = 60 * kMinute;
  constexpr qint64 kDay = 24 * kHour;
  constexpr double kYear = 365.25 * kDay;
  // Must stay in rising order, because the search below takes the first step that fits.
  static constexpr std::array<qint64, 25> kSteps = {
      kSecond,     2 * kSecond, 5 * kSecond,  10 * kSecond, 15 * kSecond, 30 * kSecond, kMinute,
      2 * kMinute, 5 * kMinute, 10 * kMinute, 15 * kMinute, 30 * kMinute, kHour,        2 * kHour,
      3 * kHour,   6 * kHour,   12 * kHour,   kDay,         2 * kDay,     7 * kDay,     14 * kDay,
      28 * kDay,   56 * kDay,   91 * kDay,    182 * kDay};
  // Beyond half a year: whole years, 1, 2 or 5 times a power of ten of them.
  static constexpr std::array<int, 13> kYearSteps = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000};
  // After the two searches exactly one of these is above zero, and that decides how the moments
  // are laid out.
  qint64 step = 0;
  int years = 0;
  for (const qint64 candidate : kSteps) {
    // Six hours with at most 8 ticks would need 12 half-hour steps, so the search goes on to one
    // hour, which needs 6.
    if (span / static_cast<double>(candidate) <= static_cast<double>(most)) {
      step = candidate;
      break;
    }
  }
  if (step == 0) {
    // The largest step stands if none in the list is coarse enough.
    years = kYearSteps.back();
    for (const int candidate : kYearSteps) {
      if (span / (candidate * kYear) <= static_cast<double>(most)) {
        years = candidate;
        break;
      }
    }
  }
  // Rounded inwards, so that no tick falls just outside the visible range.
  const auto first = static_cast<qint64>(std::ceil(low));
  const auto last = static_cast<qint64>(std::floor(high));
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(first);
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(last);
  // Every loop below stops at `most` moments, whatever the calendar does.
  std::vector<qint64> moments;
  const auto take = [&moments, first, last](qint64 t) {
    if (t >= first && t <= last) moments.push_back(t);
  };
  if (years > 0) {
    // New Year's midnights of every n-th year.
    int year = from.date().year();
    // Moves up to the next multiple: with steps of 5 years, 1999 leaves 4, so 1 is added and the
    // ticks start at 2000. The outer remainder keeps a year that is already a multiple where it
    // is.
    year += (years - year % years) % years;
    for (; year <= to.date().year() && moments.size() < most; year += years) {
      const QDateTime newYear(QDate(year, 1, 1), QTime(0, 0));
      if (newYear.isValid()) take(newYear.toMSecsSinceEpoch());
    }
  } else if (step < kDay) {
    // Round in local time: the offset at the start of the range places the
    // ticks on whole local minutes and hours.
    const qint64 offset = from.offsetFromUtc() * kSecond;
    const double local = static_cast<double>(first + offset);
    // The first multiple not before the start of the range. At UTC+9 a six-hour step then lands on
    // 00:00, 06:00 and 12:00 local time; without the offset it would land on 03:00, 09:00 and
    // 15:00.
    const auto multiples = static_cast<qint64>(std::ceil(local / static_cast<double>(step)));
    for (qint64 t = multiples * step - offset; t <= last && moments.size() < most; t += step) take(t);
  } else {
    // Whole local days from local midnight, counted from the first of them.
    const qint64 days = step / kDay;
    // Counting by Julian day number and not from the edge of the range keeps ticks several days
    // apart on the same dates while the axis is scrolled.
    QDate date = from.date();
    while (date.toJulianDay() % days != 0) date = date.addDays(1);
    const QDate end = to.date();
    // Steps by calendar date, not by milliseconds, because a local day may last 23 or 25 hours
    // when the clock changes.
    for (; date <= end && moments.size() < most; date = date.addDays(days)) {
      // A midnight that a change to summer time skips has no tick.
      const QDateTime midnight(date, QTime(0, 0));
      if (midnight.isValid()) take(midnight.toMSecsSinceEpoch());
    }
  }

  // Judged by the ends of the visible part and not by the ticks, so the date appears as soon as
  // the range crosses midnight, even if the ticks all fall on one day.
  const bool severalDays = from.date() != to.date();
  const bool severalYears = from.date().year() != to.date().year();
  QString format;
  if (years > 0) format = QStringLiteral("yyyy");
  else if (step >= kDay) format = severalYears ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("MM/dd");
  else if (step < kMinute) format = severalDays ? QStringLiteral("MM/dd HH:mm:ss") : QStringLiteral("HH:mm:ss");
  else format = severalYears ? QStringLiteral("yyyy/MM/dd HH:mm")
                             : severalDays ? QStringLiteral("MM/dd HH:mm") : QStringLiteral("HH:mm");
  QSet<QString> used;
  for (const qint64 t : moments) {
    QString label = QDateTime::fromMSecsSinceEpoch(t).toString(format);
    // The hour that the change back to standard time repeats reads twice.
    while (used.contains(label)) label += QLatin1Char(' ');
    used.insert(label);
    ticks.push_back({static_cast<double>(t), label});
  }
  return ticks;
}

// Returns one path per file in the same order, so that callers can pair them by index.
QStringList CsvPathsInFolder(const std::vector<GraphFile>& files, const QString& folder) {
  QStringList paths;
  QSet<QString> taken;
  const QDir dir(folder);
  for (const GraphFile& file : files) {
    const QString base = QFileInfo(datafile::CsvPathBeside(file.path)).completeBaseName();
    QString name = base + QStringLiteral(".csv");
    // Numbered names are remembered too: after two files named \"a\" have taken \"a.csv\" and \"a
    // (2).csv\", a file whose own base name is \"a (2)\" becomes \"a (2) (2).csv\".
    for (int n = 2; taken.contains(name); ++n) name = QStringLiteral("%1 (%2).csv").arg(base).arg(n);
    taken.insert(name);
    paths << dir.filePath(name);
  }
  return paths;
}

}  // namespace aq50::graph
