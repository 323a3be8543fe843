/*
 * Answers one request at a time. Handle logs the request, brings the device model up to the
 * present, takes a matching fault, lets Dispatch build the reply and passes it through DeformFrame
 * if a fault is set. Setting commands work straight on the model, while Header and Block share
 * transfer_: a header request takes a snapshot of the records and block requests walk through it.
 * Sequence numbers run on from one transfer to the next through nextSequence_.
 */
#include "responder.h"

#include <algorithm>

namespace aq50sim {

namespace t = wire::table;

namespace {

Bytes Ok(uint8_t cmd, std::span<const uint8_t> data = {}) {
  return BuildFrame(cmd, wire::kStatusAccepted, data);
}

Bytes Reject(uint8_t cmd) { return BuildFrame(cmd, wire::kStatusRejected, {}); }

// Reply data of three or four words at the given offsets.
Bytes Words(std::initializer_list<std::pair<std::size_t, uint16_t>> words) {
  // Offsets that are not listed stay zero: the battery reply fills 0 and 4, so bytes 2 and 3 are
  // zero.
  Bytes data(wire::kWordsReplySize, 0);
  for (const auto& [off, v] : words) PutLe16(data, off, v);
  return data;
}

bool IsChannelBlockSub(uint8_t sub) { return sub == wire::kSubCh1 || sub == wire::kSubCh2Ch3; }

// The CRC goes low byte first, as in Modbus RTU, unlike the big-endian fields before it: 0x1234 is
// appended as 34 12.
Bytes WithCrc(Bytes body) {
  const uint16_t crc = Crc16Modbus(body);
  body.push_back(static_cast<uint8_t>(crc & 0xFF));
  body.push_back(static_cast<uint8_t>(crc >> 8));
  return body;
}

}  // namespace

Reply Responder::Handle(const Request& request, double now) {
  // Counting and logging come before any fault, so requests that are refused or left unanswered
  // show up as well.
  ++requests_;
  last_[request.cmd] = request.data;
  if (log_.size() == kMaxLogged) log_.pop_front();
  log_.push_back(request);
  // Done before the command runs, so record counts and transfers include what fell due up to now.
  model_.Advance(now);

  // Taken before Dispatch, so blocksSent does not yet count the block this request may ask for.
  const std::optional<FaultRule> fault = faults_.Take(request.cmd, request.sub, blocksSent());
  if (fault && fault->kind == FaultKind::kUnplug) return Reply{{}, true};
  if (fault && fault->kind == FaultKind::kStatus) {
    // A refused request changes nothing and carries no data.
    return Reply{BuildFrame(request.cmd, static_cast<uint8_t>(fault->value.value_or(wire::kStatusRejected)), {}),
                 false};
  }
  // The command runs even if the answer is then withheld: with kNoAnswer a setting is still
  // changed and a block still counts as sent, although the PC hears nothing.
  std::optional<Bytes> frame = Dispatch(request, now, fault);
  if (!frame || (fault && fault->kind == FaultKind::kNoAnswer)) return Reply{};
  if (fault) DeformFrame(*frame, *fault);
  return Reply{std::move(*frame), false};
}

// Silence (nullopt) comes only from Sensor; the other commands answer, with a reject at worst.
std::optional<Bytes> Responder::Dispatch(const Request& r, double now, const std::optional<FaultRule>& fault) {
  const std::span<const uint8_t> in(r.data);
  DeviceModel& m = model_;
  switch (r.cmd) {
    case wire::kCmdGetTable: {
      // subspan does not check its bounds, so the block number has to be checked here.
      if (r.sub >= wire::kTableBlocks) return Reject(r.cmd);
      return Ok(r.cmd, std::span<const uint8_t>(m.table).subspan(r.sub * wire::kTableBlockSize, wire::kTableBlockSize));
    }
    case wire::kCmdGetCurrent: {
      const Record live = m.Live(now);
      return Ok(r.cmd, Words({{0, live.co2}, {2, live.temperature}, {4, live.humidity}}));
    }
    case wire::kCmdGetBattery:
      return Ok(r.cmd, Words({{0, m.battery}, {4, m.batteryAux}}));
    case wire::kCmdGetMacCode:
      return Ok(r.cmd, Words({{0, m.macCode}, {6, m.firmware}}));
    case wire::kCmdSetUnit:
      if (in.size() != 1) return Reject(r.cmd);
      Put8(m.table, t::kLcdUnit, in[0]);
      return Ok(r.cmd);
    case wire::kCmdSetDisplay:
      // Two data bytes are required, but only the first is stored.
      if (in.size() != 2) return Reject(r.cmd);
      Put8(m.table, t::kLcdDisplay, in[0]);
      return Ok(r.cmd);
    case wire::kCmdSwitchLock:
      if (in.size() != 1) return Reject(r.cmd);
      m.SetLock(in[0]);
      return Ok(r.cmd);
    case wire::kCmdGetChName: {
      Bytes data(wire::kChNamesReplySize, 0);
      PutBytes(data, 0, m.channelNames);
      return Ok(r.cmd, data);
    }
    case wire::kCmdSetChName:
      if (in.size() != wire::kChNamesReplySize) return Reject(r.cmd);
      m.SetChannelNames(in.first(m.channelNames.size()));
      return Ok(r.cmd);
    case wire::kCmdGetMacName: {
      if (r.sub != wire::kSubNameFirstHalf && r.sub != wire::kSubNameSecondHalf) return Reject(r.cmd);
      const std::size_t at = r.sub == wire::kSubNameFirstHalf ? t::kNameFirstHalf : t::kNameSecondHalf;
      Bytes data(wire::kMacNameFrameSize, 0);
      PutBytes(data, 0, std::span<const uint8_t>(m.table).subspan(at, wire::kNameHalfSize));
      return Ok(r.cmd, data);
    }
    // Each half of the name is written by its own request, so between the two the table holds a
    // new half beside an old one.
    case wire::kCmdSetMacName: {
      if (r.sub != wire::kSubNameFirstHalf && r.sub != wire::kSubNameSecondHalf) return Reject(r.cmd);
      if (in.size() != wire::kMacNameFrameSize) return Reject(r.cmd);
      const std::size_t at = r.sub == wire::kSubNameFirstHalf ? t::kNameFirstHalf : t::kNameSecondHalf;
      PutBytes(m.table, at, in.first(wire::kNameHalfSize));
      return Ok(r.cmd);
    }
    case wire::kCmdGetRadio:
      return Ok(r.cmd, m.radio);
    case wire::kCmdSetRadio:
      if (in.size() != 2) return Reject(r.cmd);
      m.SetRadio(in[0], in[1]);
      return Ok(r.cmd);
    case wire::kCmdSensor: {
      std::optional<Bytes> reply = Sensor(r, fault && fault->kind == FaultKind::kModbusCrc);
      if (!reply) return std::nullopt;
      return Ok(r.cmd, *reply);
    }
    case wire::kCmdPressure: {
      // A write goes on to the read reply below, so the PC gets back the words now stored.
      if (r.sub == wire::kSubPressureWrite) {
        if (in.size() != wire::kPressureDataSize) return Reject(r.cmd);
        m.pressure.a = GetLe16(in, 0);
        m.pressure.b = GetLe16(in, 2);
      } else if (r.sub != wire::kSubPressureRead) {
        return Reject(r.cmd);
      }
      Bytes data(wire::kPressureDataSize, 0);
      PutLe16(data, 0, m.pressure.a);
      PutLe16(data, 2, m.pressure.b);
      return Ok(r.cmd, data);
    }
    case wire::kCmdGetCalibration:
      if (!IsChannelBlockSub(r.sub)) return Reject(r.cmd);
      return Ok(r.cmd, r.sub == wire::kSubCh1 ? std::span<const uint8_t>(m.calibrationCh1)
                                              : std::span<const uint8_t>(m.calibrationCh2Ch3));
    case wire::kCmdSetCalibration:
      if (!IsChannelBlockSub(r.sub) || in.size() != wire::kCalibrationBlockSize) return Reject(r.cmd);
      m.SetCalibration(r.sub, in);
      return Ok(r.cmd);
    case wire::kCmdGetHistory:
      if (!IsChannelBlockSub(r.sub)) return Reject(r.cmd);
      return Ok(r.cmd, r.sub == wire::kSubCh1 ? std::span<const uint8_t>(m.historyCh1)
                                              : std::span<const uint8_t>(m.historyCh2Ch3));
    case wire::kCmdSetHistory:
      if (!IsChannelBlockSub(r.sub) || in.size() != wire::kHistoryBlockSize) return Reject(r.cmd);
      PutBytes(r.sub == wire::kSubCh1 ? std::span<uint8_t>(m.historyCh1) : std::span<uint8_t>(m.historyCh2Ch3), 0, in);
      return Ok(r.cmd);
    case wire::kCmdRecStart:
      if (!m.StartRecording(in, now)) return Reject(r.cmd);
      return Ok(r.cmd);
    case wire::kCmdRecStop:
      m.Stop();
      return Ok(r.cmd);
    case wire::kCmdGetRecNum: {
      Bytes data(wire::kRecNumReplySize, 0);
      // Counts codes, not records: 8000 records give 24000, which still fits 16 bits.
      PutLe16(data, 0, static_cast<uint16_t>(m.records().size() * 3));
      return Ok(r.cmd, data);
    }
    case wire::kCmdGetHeader:
      return Header(r, fault);
    case wire::kCmdGetBlock:
      return Block(r, fault && fault->kind == FaultKind::kSeq);
    default:
      return Reject(r.cmd);
  }
}

// Plays a Modbus sensor behind the logger: request and reply are complete Modbus frames, with
// their own CRC, carried as the data of the outer frame. A damaged or misaddressed request gets
// silence, while an intact one that asks for something unsupported gets a Modbus exception.
std::optional<Bytes> Responder::Sensor(const Request& r, bool badCrc) {
  namespace mb = wire::modbus;
  const std::span<const uint8_t> in(r.data);
  // The sensor ignores a frame that is not a whole, intact frame for its station.
  if (in.size() != mb::kRequestSize) return std::nullopt;
  if (Crc16Modbus(in.first(mb::kRequestSize - 2)) != GetLe16(in, mb::kRequestSize - 2)) return std::nullopt;
  if (in[0] != mb::kStation) return std::nullopt;

  const uint8_t function = in[1];
  const uint16_t address = GetBe16(in, 2);
  const uint16_t operand = GetBe16(in, 4);
  Bytes reply;
  // An exception repeats the function code with the flag added, so a failed read (0x03) answers
  // 0x83.
  auto exception = [&](uint8_t code) {
    return Bytes{mb::kStation, static_cast<uint8_t>(function | mb::kExceptionFlag), code};
  };
  if (function == mb::kReadHolding) {
    // A count other than 1 gets the same exception as a wrong address, because the sensor offers
    // this one register only.
    if (address != mb::kAutoCalRegister || operand != 1) {
      reply = exception(mb::kIllegalAddress);
    } else {
      // The 2 is the number of data bytes that follow; the two zeros hold the place of the
      // register value.
      reply = {mb::kStation, mb::kReadHolding, 2, 0, 0};
      PutBe16(reply, 3, model_.autoCalRegister);
    }
  } else if (function == mb::kWriteSingle) {
    if (address != mb::kAutoCalRegister) {
      reply = exception(mb::kIllegalAddress);
    } else {
      model_.autoCalRegister = operand;
      reply.assign(in.begin(), in.begin() + 6);  // the echo of the request
    }
  } else {
    reply = exception(mb::kIllegalFunction);
  }
  reply = WithCrc(std::move(reply));
  // Spoils the low CRC byte after it was computed. Ok then wraps the damaged bytes as usual, so
  // the error sits in the inner frame.
  if (badCrc) reply[reply.size() - 2] ^= 0xFF;
  return reply;
}

// Copies the newest records into transfer_, so recording that goes on does not shift the blocks of
// a running transfer. The first word of the request is a byte count: 600 asks for 100 records of 6
// bytes, and 605 does too, as the division drops the rest.
void Responder::BuildTransfer(std::span<const uint8_t> request, uint32_t overstate) {
  const auto& records = model_.records();
  const std::size_t held = records.size();
  const std::size_t wanted = GetLe16(request, 0) / wire::kRecordSize;  // 0 = all
  const std::size_t send = wanted == 0 ? held : std::min(wanted, held);

  // A new Transfer also forgets next and last, so "send it again" cannot reach back into the
  // previous one.
  transfer_ = Transfer{};
  transfer_.active = true;
  // Blocks that were announced but not fetched use up no numbers. A transfer that starts at 0xF0
  // and sends 20 blocks ends with 0x03, and the next one starts at 0x04.
  transfer_.firstSequence = nextSequence_;
  transfer_.data.reserve(send * wire::kRecordSize + overstate);
  for (std::size_t i = held - send; i < held; ++i) {
    const Record& r = records[i];
    for (uint16_t code : {r.co2, r.temperature, r.humidity}) {
      transfer_.data.push_back(static_cast<uint8_t>(code & 0xFF));
      transfer_.data.push_back(static_cast<uint8_t>(code >> 8));
    }
  }
  // The size field is 16 bits wide; a lie cannot go past it.
  const std::size_t room = UINT16_MAX - transfer_.data.size();
  // A full memory takes 48000 bytes and leaves room for 17535, so an overstatement of 20000 is cut
  // to that.
  transfer_.data.insert(transfer_.data.end(), std::min<std::size_t>(overstate, room), kOverstateFiller);

  // The header is a copy, so a setting changed during the transfer does not alter the header
  // blocks still to be read.
  transfer_.header = model_.table;
  PutLe32(transfer_.header, t::kDelay, 0);
  PutLe16(transfer_.header, t::kLastDataNumber, model_.lastDataNumber());
  // This size includes the filler, while kBytesHeld below counts the real records in memory, even
  // if only some of them were asked for.
  PutLe16(transfer_.header, t::kBytesToSend, static_cast<uint16_t>(transfer_.data.size()));
  PutLe16(transfer_.header, t::kBytesHeld, static_cast<uint16_t>(held * wire::kRecordSize));
}

Bytes Responder::Header(const Request& r, const std::optional<FaultRule>& fault) {
  if (r.sub >= wire::kTableBlocks) return Reject(r.cmd);
  const bool overstate = fault && fault->kind == FaultKind::kOverstate;
  // The first header request opens a new transfer; the other two read its header.
  if (r.sub == 0 || !transfer_.active) {
    // The amount counts only when a transfer is built; an overstate fault that meets a later
    // header request of an active transfer does not change its size.
    BuildTransfer(r.data, overstate ? fault->value.value_or(kDefaultOverstate) : 0);
  }
  return Ok(r.cmd, std::span<const uint8_t>(transfer_.header).subspan(r.sub * wire::kTableBlockSize,
                                                                       wire::kTableBlockSize));
}

// "Next" moves on by one block. "Again" repeats the last block under its old number, or sends the
// first one if none has gone out yet.
Bytes Responder::Block(const Request& r, bool skipSequence) {
  if (!transfer_.active) return Reject(r.cmd);
  std::size_t index = 0;
  if (r.sub == wire::kBlockAgain && transfer_.last) {
    index = *transfer_.last;
  } else if (r.sub == wire::kBlockNext || r.sub == wire::kBlockAgain) {
    // Also rejects at once when the transfer holds no data. The transfer stays active, so the last
    // block can still be repeated after the end.
    if (transfer_.next >= transfer_.blockCount()) return Reject(r.cmd);
    index = transfer_.next++;
    transfer_.last = index;
    // Kept modulo 256: block 15 of a transfer begun at 0xF0 carries 0xFF, and the next number is
    // 0.
    nextSequence_ = static_cast<uint8_t>((transfer_.firstSequence + index + 1) & 0xFF);
  } else {
    return Reject(r.cmd);
  }
  const std::size_t from = index * wire::kTransferBlockSize;
  // The last block may be shorter than the others.
  const std::size_t size = std::min(wire::kTransferBlockSize, transfer_.data.size() - from);
  // The skip touches this frame alone; nextSequence_ and the blocks after it keep the true count.
  auto sequence = static_cast<uint8_t>((transfer_.firstSequence + index + (skipSequence ? 1 : 0)) & 0xFF);
  // The sequence number travels where other replies carry their status byte.
  return BuildFrame(r.cmd, sequence, std::span<const uint8_t>(transfer_.data).subspan(from, size));
}

}  // namespace aq50sim
