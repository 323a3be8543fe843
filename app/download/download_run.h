// The download run: the recorded data of every selected logger of the device
// list, one logger after the other, into one data file each. This header holds
// what a run is given and what it gives back; DownloadSession runs it.
//
// For each logger the run decides the file path on its own thread (the save
// dialog, when asked for, is the user's), then hands the logger's device work
// to the device queue as one command: a command that cannot start within 1 s
// ends the run with the busy message, as a lock held elsewhere always did.
// The command asks how many records the logger holds (unless the settings
// leave that to the transfer's header), starts the transfer on a thread of
// its own that makes exactly one GetRecData call, reads the transfer's
// progress every 500 ms for the session's signals, and writes the data file
// once the records are in, so nothing else talks to loggers between a
// transfer and its file. A transfer that has not ended when the give-up time
// has passed is cancelled and waited for; it is reported with
// kDownloadTimedOut and writes no file. The run's own thread neither makes a
// link call nor waits for one: it goes on when the command's outcome comes
// back through the event loop. Storing the term (a sync of the settings
// store to disk) runs on a thread of its own as well, and the run goes on
// once it has come back.
// After all loggers the run shows one summary (the completion message, the
// cancel message or the error report) and hands the written files to the
// graph viewer when auto graph is on.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "device_access.h"
#include "device_list.h"
#include "download_prefs.h"
#include "file_naming.h"
#include "user_interface.h"
#include "text_ids.h"

namespace aq50 {

class DeviceDetection;

// The result of a logger whose transfer had not ended when the run gave up
// waiting, and the result a transfer has before its worker has finished.
inline constexpr int32_t kDownloadTimedOut = -100;
// How long the run waits for one transfer before it gives up.
inline constexpr int kDownloadGiveUpMs = 60000;
// The hours of "the last N hours" must be within these.
inline constexpr int kMinDownloadHours = 1;
inline constexpr int kMaxDownloadHours = 99999;

// "DownloadTermWay": all data, or the last N hours.
inline constexpr int kDownloadAll = 0;
inline constexpr int kDownloadLastHours = 1;

struct DownloadSettings {
  // The defaults are those of the stored settings.
  int mode = DownloadPrefs::kTermWay.fallback;  // kDownloadAll or kDownloadLastHours ("DownloadTermWay")
  QString hoursText = QString::number(DownloadPrefs::kTermHours.fallback);  // read as a number ("DownloadTermHour")
  int nameWay = DownloadPrefs::kNameWay.fallback;  // kNameWayDefault or kNameWayAsk ("DownloadNameWay")
  bool autoGraph = DownloadPrefs::kExecGraph.fallback != 0;  // "ExecGraph": hand the files to DownloadHooks::openFiles
  // Non-empty: save every file in this folder instead of the logger's own
  // save folder (same fallback to the data folder when it cannot be made).
  QString folderOverride;
  // Store mode and hours as "DownloadTermWay" / "DownloadTermHour" once the
  // hours are checked, as the download page does.
  bool rememberTerm = true;
  // Give-up time of one transfer, counted from the start of its worker.
  int giveUpMs = kDownloadGiveUpMs;
  // Ask each logger how many records it holds before its transfer, as the
  // download page does. Without it the transfer's own header tells (the
  // records it announces), one exchange fewer: the arrays then hold the
  // logger's whole memory.
  bool askRecordCount = true;
};

// What the run switches around itself.
struct DownloadHooks {
  // The selection query: sets the entries' `selected` flags from the device
  // list (with auto-select, so a lone logger counts). Run only once the hours
  // have passed their check, so refused hours leave the list as it was.
  std::function<void()> querySelection;
  // The device poll is switched off from the start of the run to its end.
  std::function<void()> suspendPolling;
  std::function<void()> resumePolling;
  // Auto graph: the written files, in order (the graph viewer opens them).
  std::function<void(const QStringList& files)> openFiles;
};
// Hooks that switch the given detection's polling.
DownloadHooks PollingHooksFor(DeviceDetection& detection);

enum class DownloadEnd {
  Finished,           // every selected logger was handled
  BadHours,           // hours out of range: kTextHoursOutOfRange, nothing else
  NothingSelected,    // kTextSelectLoggers
  NameCancelled,      // the save dialog was cancelled: kTextDownloadCancelled
  Busy,               // the lock could not be had: the busy message
  TransferCancelled,  // a transfer was cancelled: kTextDownloadCancelled
};

struct DownloadRunResult {
  DownloadEnd end = DownloadEnd::Finished;
  QStringList files;              // written, in order
  bool cancelled = false;         // NameCancelled or TransferCancelled
  device::ErrorReport failures;   // loggers that failed, with their codes
  int handled = 0;                // loggers begun (path decided)
  int32_t lastResult = 0;         // result of the last transfer
  bool writeFailed = false;       // some data file could not be written (2057 shown)
  QMap<QString, QString> writeErrors;  // path -> why it could not be written, where the system said
};

}  // namespace aq50
