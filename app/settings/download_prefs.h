// The download options of "Settings" and the per-logger save folders of
// "SaveFolder".
#pragma once

#include "path_limit.h"
#include "setting_key.h"

namespace aq50 {

class DownloadPrefs {
 public:
  template <typename Kind>
  using Key = settings::Key<Kind>;
  using Int32 = settings::Int32;

  // 1: open the graph viewer after a download.
  static constexpr Key<Int32> kExecGraph{"Settings", "ExecGraph", 1};
  // 0: ask for the file name, 1: save under the default file name.
  static constexpr Key<Int32> kNameWay{"Settings", "DownloadNameWay", 1};
  // The number of file name patterns; a stored pattern outside 0 … count - 1
  // reads as the default.
  static constexpr int kFileNameRuleCount = 6;
  static qint32 RepairFileNameRule(qint32 stored, int = 0);
  // The default file name pattern 0 … 5 (1: internal ID + date).
  static constexpr Key<Int32> kFileNameRule{"Settings", "FilenameRule", 1, RepairFileNameRule};
  // 0: download all data, 1: the last hours.
  static constexpr Key<Int32> kTermWay{"Settings", "DownloadTermWay", 0};
  // Hours back from now, held as decimal text.
  static constexpr Key<settings::IntAsText> kTermHours{"Settings", "DownloadTermHour", 1};
  // Section of the save folders; the entry is the logger's ID text.
  static constexpr char kSaveFolderSection[] = "SaveFolder";

  static qint32 execGraph() { return kExecGraph.Get(); }
  static void setExecGraph(qint32 value) { kExecGraph.Set(value); }
  static qint32 nameWay() { return kNameWay.Get(); }
  static void setNameWay(qint32 value) { kNameWay.Set(value); }
  static qint32 fileNameRule() { return kFileNameRule.Get(); }
  static void setFileNameRule(qint32 value) { kFileNameRule.Set(value); }
  static qint32 termWay() { return kTermWay.Get(); }
  static void setTermWay(qint32 value) { kTermWay.Set(value); }
  // The stored hours as text; a write stores the text's leading integer.
  static QString termHours() { return kTermHours.Get(); }
  static void setTermHours(const QString& text) { kTermHours.Set(text); }

  // True when a folder can be a logger's save folder: it fits a path field
  // (kMaxPathBytes) and holds no NUL.
  static bool SaveFolderFits(const QString& path);
  // The folder a logger without a fitting stored one uses: the data folder,
  // "/", the logger's ID text.
  static QString DefaultSaveFolder(const QString& id, const QString& dataFolder);
  // The logger's stored save folder; DefaultSaveFolder when none is stored or
  // the stored one does not fit (which only an outside edit can produce). A
  // relative one (also an outside edit) is taken inside the data folder, never
  // inside whatever folder the program was started in.
  static QString saveFolder(const QString& id, const QString& dataFolder);
  static void setSaveFolder(const QString& id, const QString& path);
};

}  // namespace aq50
