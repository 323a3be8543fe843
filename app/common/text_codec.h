// The one place where the logger's text meets the screen's. Names and every
// text the system stores in its own files are Shift_JIS (windows-31j) bytes
// with lengths in bytes; on screen they are QStrings.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <string_view>

namespace aq50::text {

// The JIS characters a Linux input method types in another Unicode form than
// the code page's (wave dash U+301C, minus U+2212, double vertical line
// U+2016, ¢ £ ¬) are stored in the code page's bytes and shown in the typed
// form.

// Bytes up to the first NUL (or all of them) decoded from Shift_JIS.
// Bytes that do not decode, and a lead byte cut off at the end, become U+FFFD.
QString FromShiftJis(QByteArrayView bytes);
// Text encoded as Shift_JIS; characters it cannot hold become '?'.
QByteArray ToShiftJis(const QString& text);
// The bytes as the domain's Shift_JIS rules take them (aq50/shift_jis.h).
inline std::string_view ByteView(QByteArrayView bytes) {
  return std::string_view(bytes.data(), static_cast<size_t>(bytes.size()));
}
// True when every character of the text can be encoded in Shift_JIS.
bool FitsShiftJis(const QString& text);

}  // namespace aq50::text
