#include "text_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "aq50/shift_jis.h"

namespace aq50::text {

namespace {
// windows-31j is Shift_JIS with the vendor extensions Windows writes; ICU knows it by this name.
constexpr const char* kCodec = "windows-31j";

// JIS X 0208 characters that the code page maps to other Unicode characters
// than the JIS mapping does, which Linux input methods follow: typed form,
// code-page form. Text is stored in the code page's form and shown in the
// typed one.
struct TypedForm {
  char16_t typed;
  char16_t codePage;
};
constexpr TypedForm kTypedForms[] = {
    {u'\u301C', u'\uFF5E'},  // wave dash: fullwidth tilde
    {u'\u2212', u'\uFF0D'},  // minus sign: fullwidth hyphen-minus
    {u'\u2016', u'\u2225'},  // double vertical line: parallel to
    {u'\u00A2', u'\uFFE0'},  // cent sign: fullwidth cent sign
    {u'\u00A3', u'\uFFE1'},  // pound sign: fullwidth pound sign
    {u'\u00AC', u'\uFFE2'},  // not sign: fullwidth not sign
};

QString ToCodePageForms(QString text) {
  for (const TypedForm& f : kTypedForms) text.replace(QChar(f.typed), QChar(f.codePage));
  return text;
}

QString ToTypedForms(QString text) {
  for (const TypedForm& f : kTypedForms) text.replace(QChar(f.codePage), QChar(f.typed));
  return text;
}

}  // namespace

QString FromShiftJis(QByteArrayView bytes) {
  const qsizetype nul = bytes.indexOf('\0');
  if (nul >= 0) bytes = bytes.first(nul);
  // A name cut in a fixed field may end on a lead byte; the decoder would
  // swallow it silently, so it is marked as a broken character instead.
  const bool cutCharacter = sjis::EndsInsideCharacter(ByteView(bytes));
  if (cutCharacter) bytes.chop(1);
  QStringDecoder decoder(kCodec, QStringDecoder::Flag::Stateless);
  QString text = decoder.isValid() ? ToTypedForms(decoder.decode(bytes)) : QString::fromLatin1(bytes);
  if (cutCharacter) text += QChar::ReplacementCharacter;
  return text;
}

QByteArray ToShiftJis(const QString& typed) {
  QStringEncoder encoder(kCodec, QStringEncoder::Flag::Default);
  if (!encoder.isValid()) return typed.toLatin1();
  const QString text = ToCodePageForms(typed);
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
  (void)QByteArray(encoder.encode(ToCodePageForms(text)));
  return !encoder.hasError();
}

}  // namespace aq50::text
