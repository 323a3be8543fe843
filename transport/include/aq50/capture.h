// Capture of the exchange with the loggers: every byte written to and read
// from every port, with the open, flush, status and close events, one line
// each in a text file (docs/capture-format.md). A user attaches such a file
// to a bug report; aq50sim --replay plays it back as the logger.
//
// The environment variable AQ50_CAPTURE=FILE continues the capture in FILE
// (created when missing, appended to otherwise), so a program and the
// programs it starts write one capture. StartCapture begins a fresh one.
#pragma once

#include <cstdint>
#include <string>

namespace aq50::transport {

inline constexpr char kCaptureVariable[] = "AQ50_CAPTURE";
// The first line of every capture file, with the format's version.
inline constexpr char kCaptureMagic[] = "aq50-capture 1";

// Why a capture file was refused.
enum class CaptureRefusal {
  kNone,
  kSymbolicLink,  // the path is a symbolic link
  kNotRegular,    // a folder, device, pipe or socket is there
  kCannotOpen,    // the folder is missing or not writable (errno says more)
};

struct CaptureStart {
  CaptureRefusal refusal = CaptureRefusal::kNone;
  int systemError = 0;  // errno behind kCannotOpen
  bool ok() const { return refusal == CaptureRefusal::kNone; }
};

// Starts a fresh capture of this process's exchange into path: a regular
// file there is emptied, a missing one is created readable by the user alone.
// A symbolic link or any other kind of file at the path is refused, and so is
// the path when it cannot be opened; a capture already running goes on then.
// A capture running before is ended first.
CaptureStart StartCapture(const std::string& path);
// Ends the capture (the file stays); does nothing when none runs. With
// AQ50_CAPTURE set, the capture in its file goes on (appended to).
void StopCapture();
bool CaptureRunning();

// Opens path for a capture as StartCapture does: the descriptor, or -1 with
// *refusal (and *systemError) set. truncate: empty a file that exists, else
// append to it. created: set to true when the file was made by this call.
int OpenCaptureFile(const std::string& path, bool truncate, bool* created, CaptureRefusal* refusal,
                    int* systemError);

// The machine's time zone as the capture header gives it: a zone name such
// as "Asia/Tokyo" (never a file path) and the current UTC offset "+0900".
std::string CaptureTimeZone();

}  // namespace aq50::transport
