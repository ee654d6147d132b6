/*
 * Each overload writes a plain-text form of one Qt value to the stream googletest passes for a
 * failing check; a rectangle prints its size before its top-left corner, and a map prints key:
 * value pairs in the map's key order.
 */
#pragma once
// Lets a failing check print Qt strings, addresses and geometry as text instead of raw object bytes.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QUrl& address, std::ostream* out) {
  *out << address.toEncoded().toStdString();
}

inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << " x " << size.height();
}

inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}

// Each value prints through QVariant::toString, so a value of a type it cannot convert prints as
// empty.
inline void PrintTo(const QVariantMap& map, std::ostream* out) {
  *out << '{';
  for (auto entry = map.begin(); entry != map.end(); ++entry) {
    *out << (entry == map.begin() ? "" : ", ") << entry.key().toStdString() << ": "
         << entry.value().toString().toStdString();
  }
  *out << '}';
}

inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ')';
}
