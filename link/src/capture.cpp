// The capture switch of the exchange with the loggers; the recording itself
// is the transport's.
#include "KvAq50Com.h"
#include "aq50/capture.h"
#include "result_codes.h"

int32_t KvAq50Com_SetCapture(const char* path) {
  if (path == nullptr || *path == '\0') {
    aq50::transport::StopCapture();
    return aq50::link::kOk;
  }
  return aq50::transport::StartCapture(path).ok() ? aq50::link::kOk : aq50::link::kErrArgument;
}
