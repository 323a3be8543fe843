// Virtual loggers found by the core's own detection, with the device access
// and a scripted user in front of them: what every device-settings test
// starts from.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "device_access.h"
#include "device_detection.h"
#include "device_list.h"
#include "no_view.h"
#include "sim_logger.h"
#include "text_codec.h"

namespace aq50::device_settings {

inline constexpr uint32_t kIdA = 0x00A50001;
inline constexpr uint32_t kIdB = 0x00A50002;
inline constexpr uint32_t kIdC = 0x00A50003;

class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() {
    access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
  }

  test::SimLogger& Plug(uint32_t id, int com, test::SimOptions options = {}) {
    options.id = id;
    options.com = com;
    sims_.push_back(std::make_unique<test::SimLogger>(ports_.path(), options));
    return *sims_.back();
  }

  // Finds the plugged loggers and selects the given ones.
  void FindAndSelect(const std::vector<uint32_t>& ids) {
    detection_.StartUp();
    ASSERT_EQ(list_.size(), sims_.size());
    for (DeviceEntry& e : list_) e.selected = 0;
    for (uint32_t id : ids) {
      DeviceEntry* e = list_.Find(id);
      ASSERT_NE(e, nullptr);
      e->selected = 1;
    }
  }

  // The messages shown so far, their texts only.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : ui_.messages) out.push_back(m.text.toStdString());
    return out;
  }

  // The reply's words after "ok".
  static std::vector<std::string> Words(const std::string& reply) {
    std::istringstream in(reply);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (!words.empty() && words.front() == "ok") words.erase(words.begin());
    return words;
  }

  // A "get names" field as text: hex of Shift_JIS bytes, "-" for empty.
  static QString NameField(const std::string& hex) {
    if (hex == "-") return {};
    return text::FromShiftJis(QByteArray::fromHex(QByteArray::fromStdString(hex)));
  }

  // The logger's device name and channel names.
  static std::vector<QString> NamesOn(test::SimLogger& sim) {
    std::vector<QString> names;
    for (const std::string& w : Words(sim.Control("get names"))) names.push_back(NameField(w));
    return names;
  }

  // The command codes of every request since the last "log clear".
  static std::vector<std::string> Commands(test::SimLogger& sim) {
    std::vector<std::string> out;
    for (const std::string& w : Words(sim.Control("log"))) out.push_back(w.substr(0, 2));
    return out;
  }

  test::PortDir ports_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_};
  DeviceList list_;
  test::NoView view_;
  DeviceDetection detection_{list_, access_, view_, view_};
  std::vector<std::unique_ptr<test::SimLogger>> sims_;
};

}  // namespace aq50::device_settings
