// What a result code of the link library (or of a download run) means, in
// plain English, for messages outside the main program's own string table:
// the command-line tool prints it after the code.
#pragma once

#include <QString>

namespace aq50::device {

// The result code a download run gives a transfer that did not finish in time.
inline constexpr int kResultTransferTimedOut = -100;

// "no answer from the logger" for -6, and so on; codes nobody defines get a
// text that says so. Success (0 and positive counts) reads "success".
QString ResultCodeText(int code);

}  // namespace aq50::device
