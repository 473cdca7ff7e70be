/*
 * Lets GoogleTest print QString, QSize and QRect values; the overloads are found by
 * argument-dependent lookup because they share the global namespace with those types.
 */
#pragma once
// Readable failure messages for Qt values.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

#include <QRect>
#include <QSize>

inline void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << " x " << size.height(); }
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.width() << " x " << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}
