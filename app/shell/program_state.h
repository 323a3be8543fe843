// Program-wide state of the main program that several windows read.
#pragma once

#include <QtGlobal>

namespace aq50 {

// The temperature display unit of the running program (0 = °C, 1 = °F),
// copied from "AppOndoMode" once the main window is up; 0 until then.
qint32 TemperatureUnit();
void SetTemperatureUnit(qint32 unit);

}  // namespace aq50
