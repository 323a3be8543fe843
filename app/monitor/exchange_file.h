// The current-data exchange file "_KV_<ID>.CDT" in the data folder: the latest
// reading of a monitored logger for other programs on the same PC. It is one
// line without a line end, 18 quoted fields joined by commas, in Shift_JIS:
//
//   "KV_CDT","AQ-50",<name>,<ch1 name>,<ppm>,"ppm",<ch2 name>,<temp>,"ﾟC",
//   <ch3 name>,<humidity>,"%",<time>,"","","","",""
//
// Fields are not escaped: a quote in a name stays a quote. A control byte in a
// name (CR, LF, …) becomes a blank, so the file stays one line. The file is
// written beside itself under a temporary name and renamed into place, so a
// reader sees the old line or the new one, never a part; the temporary name
// never matches "_KV_*.CDT". The rename replaces a symbolic link of that name
// by the file: nothing is ever written through a link. The file is never deleted: it keeps the last
// reading after the monitor closes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "device_entry.h"
#include "live_values.h"
#include "folders.h"
#include "date_time_text.h"

namespace aq50::monitor {

class ExchangeFileWriter {
 public:
  // Writes into folder; an empty folder means DefaultDataFolder() at each write.
  explicit ExchangeFileWriter(QString folder = {}) : folder_(std::move(folder)) {}

  // "_KV_" + the ID as 8 upper-case hex digits + ".CDT".
  static QString FileName(quint32 serial);
  // True for the AQ-50's model code in the entry's settings table; the file is
  // written only for those.
  static bool IsAq50(const DeviceEntry& entry);
  // The line for a reading (NoReading() for a failed one) taken at `time`
  // (seconds since 1970, shown in the date style dateForm, a style of
  // FormatDateTime; the stored "DateForm" by default) with the given
  // temperature unit.
  static QByteArray Line(const DeviceEntry& entry, const ChannelCodes& codes, qint32 unit, qint64 time,
                         int dateForm = kStoredDateForm);

  // Replaces the logger's file with that line. False when nothing was written:
  // another model, or a file error. A file error is logged when writes start
  // failing and again when they succeed once more, never shown.
  bool Write(const DeviceEntry& entry, const ChannelCodes& codes, qint32 unit, qint64 time,
             int dateForm = kStoredDateForm);

  QString PathFor(quint32 serial) const;

 private:
  QString folder_;
  bool failing_ = false;
};

}  // namespace aq50::monitor
