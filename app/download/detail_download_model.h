// What the download detail dialog edits, without the widgets:
// auto graph ("ExecGraph") and the name way ("DownloadNameWay"), read when
// the dialog opens and written back on OK. The download tab takes both values
// over after OK.
#pragma once

#include <QtGlobal>

#include "file_naming.h"

namespace aq50 {

class DetailDownloadModel {
 public:
  // Reads both values from the store.
  DetailDownloadModel();

  // "ExecGraph": non-zero opens the new data files in the graph viewer.
  bool autoGraph() const { return execGraph_ != 0; }
  void SetAutoGraph(bool on) { execGraph_ = on ? 1 : 0; }
  qint32 execGraph() const { return execGraph_; }
  // "DownloadNameWay": kNameWayAsk (ask for each file name) or
  // kNameWayDefault (save under the default name); another stored value is
  // kept until one of the two is chosen.
  qint32 nameWay() const { return nameWay_; }
  void SetNameWay(qint32 nameWay) { nameWay_ = nameWay; }

  // OK: writes both values.
  void Store() const;

 private:
  qint32 execGraph_;
  qint32 nameWay_;
};

}  // namespace aq50
