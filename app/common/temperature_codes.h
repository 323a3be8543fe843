// The temperature codes of the wire (°C × 10 + 1000) to the unit on screen
// and back.
#pragma once

#include <QtGlobal>

namespace aq50 {

// Temperature code (°C × 10 + 1000) for display: °C, or °F when the stored
// "AppOndoMode" (read at every call) is non-zero.
double TemperatureForDisplay(quint16 code);
// The same with the unit given: 0 °C, anything else °F.
double TemperatureForDisplay(quint16 code, qint32 unit);
// Value to code. A temperature in °F (plain false, unit 1) is converted to °C
// and rounded; anything else (°C, or a humidity with plain true) is
// value × 10 + 1000 truncated. The code keeps its low 16 bits.
quint16 TemperatureToCode(double value, bool plain, qint32 unit);

}  // namespace aq50
