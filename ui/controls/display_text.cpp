/*
 * Turns bytes into text for display by decoding them as strict UTF-8, and by falling back to
 * Latin-1 when the decoder reports any error.
 */
#include "ui/controls/display_text.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace kt {

QString DisplayText(const std::string& bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless);  // a cut-off sequence is an error
  QString decoded = utf8.decode(view);
  // Latin-1 maps each byte to one character, so the fallback cannot fail.
  return utf8.hasError() ? QString::fromLatin1(view) : decoded;
}

}  // namespace kt
