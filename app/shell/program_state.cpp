/*
 * Holds one process-wide temperature unit behind a getter and a setter.
 */
#include "program_state.h"

namespace aq50 {
namespace {
qint32 gTemperatureUnit = 0;
}  // namespace

qint32 TemperatureUnit() { return gTemperatureUnit; }
void SetTemperatureUnit(qint32 unit) { gTemperatureUnit = unit; }

}  // namespace aq50
