/*
 * Converts between GBK Text and QString by way of UTF-16 code units held as bytes, low byte first,
 * which is the form the code page functions take and return.
 */
#include "app/qt_text.h"

#include "text/codepage.h"

namespace postpics {

QString toQString(const Text& gbk) {
  const Bytes units = multiByteToUtf16(gbk, kCodePageGbk);
  // The conversion ends with one zero unit, which a QString does not need.
  const qsizetype count = units.empty() ? 0 : static_cast<qsizetype>(units.size() / 2 - 1);
  QString unicode(count, Qt::Uninitialized);
  for (qsizetype i = 0; i < count; ++i) {
    // Each unit is two bytes, low byte first: the bytes 0x2D 0x4E make U+4E2D.
    const auto low = static_cast<unsigned char>(units[static_cast<size_t>(2 * i)]);
    const auto high = static_cast<unsigned char>(units[static_cast<size_t>(2 * i + 1)]);
    unicode[i] = QChar(static_cast<char16_t>(low | (high << 8)));
  }
  return unicode;
}

Text toGbkText(const QString& unicode) {
  Bytes units;
  units.reserve(static_cast<size_t>(unicode.size()) * 2);
  for (const QChar unit : unicode) {
    // Written low byte first, the same order toQString reads back.
    units.push_back(static_cast<char>(unit.unicode() & 0xFF));
    units.push_back(static_cast<char>(unit.unicode() >> 8));
  }
  return utf16ToMultiByte(units, kCodePageGbk);
}

}  // namespace postpics
