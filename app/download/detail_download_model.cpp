/*
 * Loads both preferences once at construction; the setters change only the members until Store
 * writes them back.
 */
#include "detail_download_model.h"

#include "download_prefs.h"

namespace aq50 {

DetailDownloadModel::DetailDownloadModel()
    : execGraph_(DownloadPrefs::execGraph()), nameWay_(DownloadPrefs::nameWay()) {}

void DetailDownloadModel::Store() const {
  DownloadPrefs::setExecGraph(execGraph_);
  DownloadPrefs::setNameWay(nameWay_);
}

}  // namespace aq50
