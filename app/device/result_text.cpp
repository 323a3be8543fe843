/*
 * Maps a numeric result to a fixed English phrase through a single switch. The codes come from
 * three sources that share one number space: the link library's errors, the download run's own
 * timeout, and a port-opening result that is passed through unchanged. It keeps no state, so the
 * text depends on the code alone.
 */
#include "result_text.h"

#include "KvAq50Com.h"

namespace aq50::device {
namespace {

// Results of opening the port that the library passes on unchanged.
constexpr int kOpenConfigureFailed = -101;

}  // namespace

QString ResultCodeText(int code) {
  // Counts leave before the switch: a call that returns 12 reads the same as one that returns 0.
  if (code >= 0) return QStringLiteral("success");
  switch (code) {
    case KVAQ50_ERR_NOT_FOUND:
      return QStringLiteral("the logger is not connected (no port, or the port cannot be opened)");
    case KVAQ50_ERR_PORT_BUSY:
      return QStringLiteral("the port is held by another program");
    case KVAQ50_ERR_SEND:
      return QStringLiteral("the request could not be sent");
    case KVAQ50_ERR_LENGTH:
      return QStringLiteral("the logger's answer has the wrong length");
    case KVAQ50_ERR_NO_START:
      return QStringLiteral("no answer from the logger");
    case KVAQ50_ERR_COMMAND:
      return QStringLiteral("the logger answered another command");
    case KVAQ50_ERR_REJECTED:
      return QStringLiteral("the logger rejected the request");
    case KVAQ50_ERR_RECORDING:
      // Worded apart from the plain rejection because the user can do something about this one.
      return QStringLiteral("the logger is recording and refused the request; stop the recording first");
    case KVAQ50_ERR_STATUS:
      return QStringLiteral("the logger answered with an unknown status");
    case KVAQ50_ERR_LENGTH_FIELD:
      return QStringLiteral("the logger's answer is damaged (length field)");
    case KVAQ50_ERR_SUM:
      return QStringLiteral("the logger's answer is damaged (checksum)");
    case KVAQ50_ERR_SEQUENCE:
      return QStringLiteral("a data block arrived out of sequence");
    case KVAQ50_ERR_CANCELLED:
      return QStringLiteral("the transfer was cancelled");
    case KVAQ50_ERR_NOT_READY:
      return QStringLiteral("the USB bridge reports no ready logger");
    case KVAQ50_ERR_BRIDGE_STATUS:
      return QStringLiteral("the USB bridge status could not be read");
    case KVAQ50_ERR_SENSOR:
      return QStringLiteral("the CO2 sensor's answer failed its check");
    case KVAQ50_ERR_ARGUMENT:
      return QStringLiteral("invalid argument");
    case KVAQ50_ERR_NO_DATA:
      return QStringLiteral("the logger holds no recorded data");
    case KVAQ50_ERR_NO_ENTRY:
      // One code covers two causes, so the text names both.
      return QStringLiteral("the logger has not been identified, or memory ran out");
    case KVAQ50_ERR_NO_TRANSFER:
      return QStringLiteral("no transfer is running");
    // This code and the next share the switch with the library's codes, so their values must
    // differ from all of those; a duplicate case label does not compile.
    case kResultTransferTimedOut:
      return QStringLiteral("the transfer did not finish in time");
    case kOpenConfigureFailed:
      return QStringLiteral("the serial port could not be set up");
    // Catches negative codes without a case of their own; a new library error reads like this
    // until it gets one.
    default:
      return QStringLiteral("unknown result code");
  }
}

}  // namespace aq50::device
