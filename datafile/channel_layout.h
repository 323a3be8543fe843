// The CHAN body: a channel's values as a run of items, and back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "data_channel.h"

namespace aq50::datafile {

// Every item of this version, in a fixed order. Texts must hold at most
// kMaxTextBytes; the writer checks that before.
QByteArray EncodeChannel(const DataChannel& channel);

// Reads the items it knows and skips the others. An item shorter than the
// fields this version knows, or running past the body, makes it false.
// A missing item leaves its values at zero.
bool DecodeChannel(QByteArrayView body, DataChannel& channel);

}  // namespace aq50::datafile
