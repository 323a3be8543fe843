/*
 * Turns a channel into a run of items and back, each item a 32-bit tag, a 32-bit body length and
 * the body. EncodeChannel builds the bodies and AppendItem frames them; DecodeChannel walks the
 * run and hands each body to DecodeItem, which fills the fields that belong to the tag. Items are
 * found by tag, so decoding takes them in any order, and a field whose item is absent keeps the
 * value the caller's channel had. Inside a body nothing marks the fields, so both directions must
 * keep the same order and widths.
 */
#include "channel_layout.h"

#include <cstdint>

#include "data_file_format.h"
#include "datafile_bytes.h"

namespace aq50::datafile {

namespace {

void AppendItem(QByteArray& out, uint32_t tag, const QByteArray& body) {
  ByteWriter w(out);
  w.U32(tag);
  w.U32(static_cast<uint32_t>(body.size()));
  w.Bytes(body);
}

QByteArray TextBody(uint16_t channel, const QByteArray& text) {
  QByteArray body;
  ByteWriter w(body);
  w.U16(channel);
  // The length field has 16 bits, so a text may hold at most 65535 bytes; ReadText relies on it to
  // find the end.
  w.U16(static_cast<uint16_t>(text.size()));
  w.Bytes(text);
  return body;
}

// A 16-bit byte count, then that many bytes.
bool ReadText(ByteReader& r, QByteArray& text) {
  const uint16_t length = r.U16();
  const QByteArrayView bytes = r.Bytes(length);
  if (!r.ok()) return false;
  // Set only once all the bytes were there, and as a copy, so the text does not depend on the
  // buffer being read.
  text = bytes.toByteArray();
  return true;
}

QByteArray StartTimeBody(const StartTime& start) {
  QByteArray body;
  ByteWriter w(body);
  w.I64(start.utcSeconds);
  w.I32(start.utcOffsetSeconds);
  w.U16(start.value);
  const LocalTimeFields& t = start.local;
  // ReadStartTime lists the same nine fields in the same order; a change to one list must be made
  // in the other.
  for (const int32_t field : {t.year, t.month, t.day, t.hour, t.minute, t.second, t.weekday, t.yearDay, t.daylightSaving}) {
    w.I32(field);
  }
  return body;
}

void ReadStartTime(ByteReader& r, StartTime& start) {
  start.utcSeconds = r.I64();
  start.utcOffsetSeconds = r.I32();
  start.value = r.U16();
  LocalTimeFields& t = start.local;
  for (int32_t* field : {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second, &t.weekday, &t.yearDay, &t.daylightSaving}) {
    *field = r.I32();
  }
}

// One item's body; false when it is shorter than the fields this version knows.
bool DecodeItem(uint32_t tag, QByteArrayView body, DataChannel& c) {
  // Reads stay within this item's body, and bytes after the known fields are ignored, so an item
  // can grow at its end and still be read.
  ByteReader r(body);
  const auto needs = [&](size_t size) { return static_cast<size_t>(body.size()) >= size; };
  switch (tag) {
    case kItemName:
      if (!needs(kTextItemMinSize)) return false;
      c.nameChannel = r.U16();
      return ReadText(r, c.name);
    case kItemMachine:
      if (!needs(kTextItemMinSize)) return false;
      c.machineChannel = r.U16();
      return ReadText(r, c.machineName);
    case kItemStartTime:
      if (!needs(kStartTimeSize)) return false;
      ReadStartTime(r, c.start);
      break;
    case kItemInterval:
      if (!needs(kIntervalSize)) return false;
      c.interval = r.U32();
      c.intervalByte = r.U8();
      break;
    case kItemAttribute:
      if (!needs(kAttributeSize)) return false;
      c.attribute = r.U8();
      break;
    case kItemVersion:
      if (!needs(kVersionSize)) return false;
      for (uint16_t& part : c.version) part = r.U16();
      c.versionValue = r.U32();
      break;
    case kItemStatus:
      if (!needs(kStatusSize)) return false;
      for (uint8_t& value : c.status) value = r.U8();
      break;
    case kItemData: {
      if (!needs(kDataMinSize)) return false;
      c.dataFirst = r.I32();
      const int32_t count = r.I32();
      // Checked before the resize, so that a false count cannot ask for a huge block of memory.
      // With 10 bytes left, 10 / 2 = 5 codes fit: a count of 5 passes, 6 is refused.
      if (count < 0 || r.remaining() / 2 < static_cast<size_t>(count)) return false;
      c.codes.resize(static_cast<size_t>(count));
      for (uint16_t& code : c.codes) code = r.U16();
      break;
    }
    case kItemUnit:
      if (!needs(kUnitMinSize)) return false;
      c.unit.number1 = r.I16();
      c.unit.byte1 = r.U8();
      c.unit.number2 = r.I16();
      c.unit.byte2 = r.U8();
      return ReadText(r, c.unit.text);
    case kItemPulse:
      if (!needs(kPulseSize)) return false;
      c.pulseState = r.I32();
      break;
    case kItemLastNumber:
      if (!needs(kLastNumberSize)) return false;
      c.lastDataNumber = r.U16();
      break;
    case kItemLimits:
      if (!needs(kLimitsSize)) return false;
      c.upperLimit = r.U16();
      c.lowerLimit = r.U16();
      break;
    default:
      break;  // an item of a newer minor version
  }
  return r.ok();
}

}  // namespace

QByteArray EncodeChannel(const DataChannel& c) {
  QByteArray out;
  AppendItem(out, kItemName, TextBody(c.nameChannel, c.name));
  AppendItem(out, kItemStartTime, StartTimeBody(c.start));

  QByteArray body;
  // One writer serves the bodies below: each is cleared and refilled after AppendItem has copied
  // the one before into out.
  ByteWriter w(body);
  w.U32(c.interval);
  w.U8(c.intervalByte);
  AppendItem(out, kItemInterval, body);

  body.clear();
  w.U8(c.attribute);
  AppendItem(out, kItemAttribute, body);

  body.clear();
  for (const uint16_t part : c.version) w.U16(part);
  w.U32(c.versionValue);
  AppendItem(out, kItemVersion, body);

  body.clear();
  for (const uint8_t value : c.status) w.U8(value);
  AppendItem(out, kItemStatus, body);

  body.clear();
  w.I32(c.dataFirst);
  // Three codes make a body of 4 + 4 + 3 x 2 = 14 bytes.
  w.I32(static_cast<int32_t>(c.codes.size()));
  for (const uint16_t code : c.codes) w.U16(code);
  AppendItem(out, kItemData, body);

  body.clear();
  w.I16(c.unit.number1);
  w.U8(c.unit.byte1);
  w.I16(c.unit.number2);
  w.U8(c.unit.byte2);
  w.U16(static_cast<uint16_t>(c.unit.text.size()));
  w.Bytes(c.unit.text);
  AppendItem(out, kItemUnit, body);

  body.clear();
  w.I32(c.pulseState);
  AppendItem(out, kItemPulse, body);

  body.clear();
  w.U16(c.lastDataNumber);
  AppendItem(out, kItemLastNumber, body);

  body.clear();
  w.U16(c.upperLimit);
  w.U16(c.lowerLimit);
  AppendItem(out, kItemLimits, body);

  AppendItem(out, kItemMachine, TextBody(c.machineChannel, c.machineName));
  return out;
}

// Fields are stored as the items are read, so after false the channel may be partly filled. A
// repeated tag overwrites the earlier values, and an empty body gives true with the channel
// unchanged.
bool DecodeChannel(QByteArrayView body, DataChannel& channel) {
  ByteReader r(body);
  while (r.remaining() > 0) {
    const uint32_t tag = r.U32();
    const uint32_t length = r.U32();
    const QByteArrayView itemBody = r.Bytes(length);
    // The reader's state is tested first, so DecodeItem never gets a body cut short by the end of
    // the data.
    if (!r.ok() || !DecodeItem(tag, itemBody, channel)) return false;
  }
  return true;
}

}  // namespace aq50::datafile
