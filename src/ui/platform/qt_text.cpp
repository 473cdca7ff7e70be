/*
 * Normalises the line breaks first, then decodes the bytes as Latin-1.
 */
#include "ui/platform/qt_text.h"

#include "core/base/text.h"

namespace quarnel {

QString DisplayText(std::string_view text) { return ToQt(CrToLf(text)); }

}  // namespace quarnel
