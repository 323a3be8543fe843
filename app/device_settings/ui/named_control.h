// Controls of the device-settings dialogs carry their resource id as object
// name ("c1130") and a name for assistive technology.
#pragma once

#include <QString>

namespace aq50::ui {

template <typename W>
W* Named(W* widget, int controlId, const QString& accessible) {
  widget->setObjectName(QStringLiteral("c%1").arg(controlId));
  widget->setAccessibleName(accessible);
  return widget;
}

}  // namespace aq50::ui
