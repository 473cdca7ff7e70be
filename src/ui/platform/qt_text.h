#pragma once
// Game text is 8-bit Latin-1; system messages use a lone CR as line break.

#include <QString>
#include <string>
#include <string_view>

namespace quarnel {

inline QString ToQt(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text) { return text.toLatin1().toStdString(); }
// A lone CR or CR LF becomes one line break, for showing a system message in a widget.
QString DisplayText(std::string_view text);

}  // namespace quarnel
