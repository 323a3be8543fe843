#include "detail_download_model.h"

#include "app_settings.h"

namespace aq50 {

DetailDownloadModel::DetailDownloadModel() {
  AppSettings().ExchangeDownloadOptions(kSettingsRead, execGraph_, nameWay_);
}

void DetailDownloadModel::Store() const {
  qint32 execGraph = execGraph_;
  qint32 nameWay = nameWay_;
  AppSettings().ExchangeDownloadOptions(kSettingsWrite, execGraph, nameWay);
}

}  // namespace aq50
