#include "text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "aq50/shift_jis.h"

namespace aq50::text {

namespace {
// windows-31j is Shift_JIS with the vendor extensions Windows writes; ICU knows it by this name.
constexpr const char* kCodec = "windows-31j";
}  // namespace

QString FromShiftJis(QByteArrayView bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes = bytes.first(nul);
  // A name cut in a fixed field may end on a lead byte; the decoder would
  // swallow it silently, so it is marked as a broken character instead.
  const bool cutCharacter = sjis::EndsInsideCharacter(ByteView(bytes));
  if (cutCharacter) bytes.chop(1);
  QStringDecoder decoder(kCodec, QStringDecoder::Flag::Stateless);
  QString text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
  if (cutCharacter) text += QChar::ReplacementCharacter;
  return text;
}

QByteArray ToShiftJis(const QString& text) {
  QStringEncoder encoder(kCodec, QStringEncoder::Flag::Default);
  if (!encoder.isValid()) return text.toLatin1();
  QByteArray out;
  for (const QChar* p = text.constData(), *end = p + text.size(); p < end;) {
    const qsizetype len = (p->isHighSurrogate() && p + 1 < end) ? 2 : 1;
    QStringEncoder one(kCodec, QStringEncoder::Flag::Stateless);
    QByteArray bytes = one.encode(QStringView(p, len));
    out += one.hasError() ? QByteArray("?") : bytes;
    p += len;
  }
  return out;
}

bool FitsShiftJis(const QString& text) {
  QStringEncoder encoder(kCodec, QStringEncoder::Flag::Stateless);
  if (!encoder.isValid()) return false;
  (void)QByteArray(encoder.encode(text));
  return !encoder.hasError();
}

}  // namespace aq50::text
