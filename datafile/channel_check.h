// What a channel must satisfy to be shown and exported, beyond fitting its
// bytes: texts no longer than the logger keeps them, and every record on a
// moment a calendar can show (docs/datafile-format.md, "Reading"). The reader
// refuses a file with a channel that fails; the writer never writes one.
#pragma once

#include <QString>

#include "data_channel.h"

namespace aq50::datafile {

// What is wrong with the channel, in a few words; empty when nothing is.
QString ChannelProblem(const DataChannel& channel);

// Whether `count` records on the channel's start and interval (more than it
// holds, when it is the clock of a table whose other columns run longer)
// all fall on moments a calendar can show; empty when they do.
QString TimelineProblem(const DataChannel& channel, size_t count);

}  // namespace aq50::datafile
