/*
 * Reads the mail block in one pass, the stored count deciding how many numbered entries are
 * fetched.
 */
#include "mail_prefs.h"

namespace aq50 {

MailPrefs MailPrefs::Load() {
  MailPrefs m;
  m.useEmail = kUseEmail.Get();
  m.subject = kSubject.Get();
  m.addrFrom = kAddrFrom.Get();
  m.nameFrom = kNameFrom.Get();
  m.smtpName = kSmtpName.Get();
  m.intervalMinutes = kIntervalMinutes.Get();
  m.sendWay = kSendWay.Get();
  m.addressCount = kAddressCount.Get();
  const QString section = QString::fromLatin1(kAddressSection);
  // A zero or negative count leaves the lists empty. Both lists grow together, so index 6 in each
  // belongs to addr007, and the filter below can index them in step.
  for (int k = 1; k <= m.addressCount; ++k) {
    const QString name = QStringLiteral("addr%1").arg(k, 3, 10, QLatin1Char('0'));
    m.addresses.append(settings::GetString(section, name, QString()));
    m.checks.append(static_cast<qint16>(settings::GetInt(section, name + QLatin1String("chk"), 0)));
  }
  for (qsizetype i = 0; i < m.addresses.size(); ++i)
    if (m.checks[i] != 0) m.activeAddresses.append(m.addresses[i]);
  return m;
}

}  // namespace aq50
