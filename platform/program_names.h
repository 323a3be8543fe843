// Names the main program and the resident launcher share: the programs'
// file names, the launcher's single-instance lock (the main program looks at
// it to tell whether a launcher runs) and the start-up handshake flag. (The
// main window's link name is in the string table, text 2604.)
#pragma once

namespace aq50::platform {

inline constexpr char kMainProgramName[] = "Aq50";
inline constexpr char kLauncherProgramName[] = "Aq50Tsr";
inline constexpr char kLauncherInstanceLock[] = "Korvell_Aq50_TSR_InitInstance";
// Set by the launcher before it starts the main program; cleared by the main
// program after its first completed look for loggers.
inline constexpr char kLaunchHandshakeFlag[] = "WinCtrlAQ50";
// The optional outside catalogue beside the programs, whose texts override
// the windows' own in both programs.
inline constexpr char kResourceFileName[] = "Aq50Res.qm";

}  // namespace aq50::platform
