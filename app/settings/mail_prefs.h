// The mail notification block, sections "eMail" and "eMailTo". Read once when
// the device list starts; nothing writes it and nothing sends mail:
// "UseEmail" only switches the mail indicator of the status bar.
#pragma once

#include <QList>
#include <QStringList>

#include "setting_key.h"

namespace aq50 {

struct MailPrefs {
  template <typename Kind>
  using Key = settings::Key<Kind>;
  using Int32 = settings::Int32;
  using Int16 = settings::Int16;
  using Text = settings::Text;

  static constexpr Key<Int32> kUseEmail{"eMail", "UseEmail", 0};
  static constexpr Key<Text> kSubject{"eMail", "Subject", nullptr};
  static constexpr Key<Text> kAddrFrom{"eMail", "addrFrom", nullptr};
  static constexpr Key<Text> kNameFrom{"eMail", "nameFrom", nullptr};
  static constexpr Key<Text> kSmtpName{"eMail", "SmtpName", nullptr};
  static constexpr Key<Int32> kIntervalMinutes{"eMail", "IntvlMunite", 3600};
  static constexpr Key<Int32> kSendWay{"eMail", "SendWay", 0};
  static constexpr Key<Int16> kAddressCount{"eMailTo", "AddrNum", 0};  // its low 16 bits, signed
  // Address k (1-based) is the string "addr%03d" of "eMailTo", its check the
  // 16-bit integer of that name followed by "chk" (default 0).
  static constexpr char kAddressSection[] = "eMailTo";

  // Reads the whole block and builds the active address list.
  static MailPrefs Load();

  qint32 useEmail = kUseEmail.fallback;
  QString subject;
  QString addrFrom;
  QString nameFrom;
  QString smtpName;
  qint32 intervalMinutes = kIntervalMinutes.fallback;
  qint32 sendWay = kSendWay.fallback;
  qint16 addressCount = kAddressCount.fallback;
  QStringList addresses;        // "addr001" … in order
  QList<qint16> checks;         // "addr001chk" … in order
  QStringList activeAddresses;  // the addresses whose check is non-zero
};

}  // namespace aq50
