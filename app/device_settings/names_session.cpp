/*
 * Checks a device name and three channel names, then writes them to the selected loggers. Send
 * shows what a check found, SendQuietly does not, and both go on to Write only with names that
 * passed. Write converts the names to Shift-JIS once, sends channel names before the device name
 * within one command, and then updates the cached entries from those same bytes, as far as each
 * logger accepted them.
 */
#include "names_session.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "KvAq50Com.h"
#include "aq50/settings_table.h"
#include "string_table.h"
#include "text_codec.h"
#include "text_ids.h"
#include "user_input.h"

namespace aq50::device_settings {
namespace {

// Indexed together with kChannelFields: position i in both is channel i + 1, so the two must keep
// the same order.
constexpr std::array<NameBox, 3> kChannelBoxes = {NameBox::kCh1, NameBox::kCh2, NameBox::kCh3};
constexpr std::array<int, 3> kChannelFields = {kTextFieldCh1, kTextFieldCh2, kTextFieldCh3};

Notice TooLong(size_t limit, int field) { return Notice(kTextNameTooLong, limit, NoticeArg::Text(field)); }

// The message about a character the logger cannot store, naming the box.
Notice NotShiftJis(int field) { return Notice(kTextNameNotShiftJis, NoticeArg::Text(field)); }

// Lengths count in encoded bytes, not characters: "CO2" takes 3 and "温度" takes 4.
qsizetype Bytes(const QString& text) { return text::ToShiftJis(text).size(); }

template <size_t N>
void CopyName(std::array<char, N>& field, const QByteArray& bytes) {
  // Clearing first and copying at most N - 1 bytes keeps a closing zero: with N at 8, a 10-byte
  // name keeps 7 bytes.
  field.fill(0);
  std::memcpy(field.data(), bytes.constData(), std::min<size_t>(size_t(bytes.size()), N - 1));
}

}  // namespace

// The first problem found wins. The tests for empty, too long and not storable each go through all
// four names before the next begins, so an empty third channel is reported ahead of a device name
// that is too long.
std::optional<NameProblem> CheckNames(const NameTexts& names) {
  if (names.device.isEmpty()) return NameProblem{NameBox::kDevice, Notice(kTextNamesMissing)};
  for (size_t i = 0; i < 3; ++i) {
    if (names.channels[i].isEmpty()) return NameProblem{kChannelBoxes[i], Notice(kTextNamesMissing)};
  }
  if (Bytes(names.device) > qsizetype(kDeviceNameBytes)) {
    return NameProblem{NameBox::kDevice, TooLong(kDeviceNameBytes, kTextFieldDeviceName)};
  }
  for (size_t i = 0; i < 3; ++i) {
    if (Bytes(names.channels[i]) > qsizetype(kChannelNameBytes)) {
      return NameProblem{kChannelBoxes[i], TooLong(kChannelNameBytes, kChannelFields[i])};
    }
  }
  // The edit boxes refuse such characters as they are typed; a name that
  // reaches this point another way must not go to the logger as '?'.
  if (!text::FitsShiftJis(names.device)) return NameProblem{NameBox::kDevice, NotShiftJis(kTextFieldDeviceName)};
  for (size_t i = 0; i < 3; ++i) {
    if (!text::FitsShiftJis(names.channels[i])) return NameProblem{kChannelBoxes[i], NotShiftJis(kChannelFields[i])};
  }
  // Only the device name faces these further tests; they do not stop a channel name with multibyte
  // characters.
  const QByteArray device = text::ToShiftJis(names.device);
  if (ContainsMultibyte(device) || !CheckForbiddenChars(false, false, device)) {
    return NameProblem{NameBox::kDevice, Notice(kTextDeviceNameChars, NoticeArg::Text(kTextForbiddenChars))};
  }
  return std::nullopt;
}

NameTexts StartNames(const DeviceList& list, int selectedCount) {
  NameTexts names;
  // With several loggers, or none, there is no single set of names to offer, so the texts stay
  // empty.
  if (selectedCount != 1) return names;
  for (const DeviceEntry& entry : list) {
    if (entry.selected == 0) continue;
    names.device = entry.DeviceNameText();
    // ChannelNameText counts channels from 1, the array from 0.
    for (int i = 0; i < 3; ++i) names.channels[size_t(i)] = entry.ChannelNameText(i + 1);
    break;
  }
  return names;
}

NamesSession::NamesSession(device::DeviceAccess& access, DeviceList& list, int expected)
    : access_(access), list_(list), expected_(expected) {}

NameBox NamesSession::Send(const NameTexts& names, Done done) {
  if (const auto problem = CheckNames(names)) {
    access_.ui().ShowMessage(problem->message, MessageIcon::Information, MessageButtons::Ok);
    return problem->box;
  }
  Write(names, [this, done = std::move(done)](const SendResult& result) {
    ShowSendResult(access_, result, expected_);
    if (done) done(result);
  });
  return NameBox::kNone;
}

void NamesSession::SendQuietly(const NameTexts& names, Done done) {
  if (CheckNames(names)) {
    // A refusal reaches done before this call returns, as a default result, with no message and
    // nothing sent.
    if (done) done(SendResult{});
    return;
  }
  Write(names, std::move(done));
}

void NamesSession::Write(const NameTexts& names, Done done) {
  SetSending(true);
  const QByteArray device = text::ToShiftJis(names.device);
  std::array<QByteArray, 3> channels;
  for (size_t i = 0; i < 3; ++i) channels[i] = text::ToShiftJis(names.channels[i]);
  // What each selected logger answered: the channel names, then the device
  // name (not sent after refused channel names).
  struct Answer {
    uint32_t id = 0;
    int32_t channels = KVAQ50_OK;
    int32_t device = KVAQ50_OK;
  };
  auto answers = std::make_shared<std::vector<Answer>>();
  for (const DeviceEntry& entry : list_) {
    if (entry.selected != 0) answers->push_back({entry.serial});
  }
  device::DeviceAccess* access = &access_;
  access_.RunCommand(
      [access, answers, device, channels] {
        for (Answer& a : *answers) {
          a.channels = access->SetChName(a.id, channels[0].constData(), channels[1].constData(),
                                         channels[2].constData());
          // After refused channel names, device keeps its initial KVAQ50_OK, so the finish must
          // look at channels first or it would count the logger as done.
          if (a.channels == KVAQ50_OK) a.device = access->SetMacName(a.id, device.constData());
        }
      },
      &guard_,
      [this, answers, device, channels, done = std::move(done)](bool ran) {
        SendResult result;
        result.busy = !ran;
        if (ran) {
          for (const Answer& a : *answers) {
            if (a.channels != KVAQ50_OK) {
              result.failures.Add(a.id, a.channels);
              continue;
            }
            // The logger holds the new channel names now, whatever happened
            // to the device name: the cache follows it part by part.
            DeviceEntry* entry = list_.Find(a.id);
            if (entry != nullptr) {
              CopyName(entry->ch1Name, channels[0]);
              CopyName(entry->ch2Name, channels[1]);
              CopyName(entry->ch3Name, channels[2]);
              for (size_t i = 0; i < 3; ++i) {
                const size_t at = table::kChannel[i].name;
                // The whole field is cleared first so no tail of a longer name remains: "RH" over
                // "Humidity" would otherwise read "RHmidity".
                std::fill_n(entry->table.begin() + qsizetype(at), table::kChannelNameSize, uint8_t{0});
                // Unlike CopyName, this may fill the field to its last byte, leaving no closing
                // zero.
                std::memcpy(entry->table.data() + at, channels[i].constData(),
                            std::min<size_t>(size_t(channels[i].size()), table::kChannelNameSize));
              }
            }
            changed_ = true;
            if (a.device != KVAQ50_OK) {
              // Reported as a failure and not counted, although the logger took the channel names
              // and changed_ is set.
              result.failures.Add(a.id, a.device);
              continue;
            }
            if (entry != nullptr) entry->SetDeviceName(device);
            ++result.counted;
          }
        }
        SetSending(false);
        if (done) done(result);
      });
}

}  // namespace aq50::device_settings
