/*
 * Turns file bytes into UTF-8: text that is already valid UTF-8 passes through untouched, anything
 * else goes through a fresh GB18030 decoder, and names are compared only after both sides are
 * decoded this way.
 */
#include "formats/text_encoding.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace daved {

bool IsValidUtf8(std::string_view bytes) {
  return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

std::string DecodeLine(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  // A decoder is stateful, so each line gets its own: lines are decoded on any thread.
  QStringDecoder gb18030("GB18030");
  const QByteArrayView view(bytes.data(), qsizetype(bytes.size()));
  // When the GB18030 codec is unavailable, the bytes are read as UTF-8 instead, so invalid
  // sequences come out as replacement characters rather than making the call fail.
  const QString text = gb18030.isValid() ? gb18030.decode(view) : QString::fromUtf8(view);
  return text.toStdString();
}

void DecodeLines(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    if (!IsValidUtf8(line)) line = DecodeLine(line);
  }
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::string left = DecodeLine(a);
  const std::string right = DecodeLine(b);
  return QString::fromStdString(left).compare(QString::fromStdString(right),
                                              Qt::CaseInsensitive) == 0;
}

}  // namespace daved
