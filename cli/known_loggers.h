// The loggers this user's aq50ctl runs found last, kept in a small file of
// the user's cache folder ($XDG_CACHE_HOME/aq50ctl/loggers: one line a
// logger, "ID<tab>PORT<tab>NAME"). Shell completion offers the IDs from it
// without opening a single port; nothing else trusts it.
#pragma once

#include <QString>
#include <vector>

#include "logger_scan.h"

namespace aq50::cli {

QString KnownLoggersPath();
// Writes the loggers of ours among these ports (whole, through a temporary
// file); quietly does nothing when the folder cannot be written.
void RememberLoggers(const std::vector<IdentifiedPort>& ports);

}  // namespace aq50::cli
