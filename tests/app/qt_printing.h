#pragma once
// Lets a failing check print Qt strings and addresses as text instead of raw object bytes.

#include <QString>
#include <QUrl>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QUrl& address, std::ostream* out) {
  *out << address.toEncoded().toStdString();
}
