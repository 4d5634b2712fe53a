/*
 * Gives googletest's PrintTo hook overloads for Qt values: text quoted, lists bracketed and
 * comma-joined, bytes as spaced hex.
 */
#pragma once
// Readable Qt values in test failure messages.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << "bytes(" << b.toHex(' ').toStdString() << ')'; }
// A null variant prints as null, apart from one whose text is empty.
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << (v.isNull() ? std::string("null") : v.toString().toStdString());
}
