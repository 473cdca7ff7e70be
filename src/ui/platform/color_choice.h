#pragma once
// Colour values (red in the low byte) in Qt's colour type and the colour dialog.

#include <QColor>
#include <cstdint>
#include <optional>

class QWidget;

namespace quarnel {

QColor ToQColor(std::uint32_t color);
// The colour dialog starting at `current`; nothing when cancelled.
std::optional<std::uint32_t> ChooseColorValue(QWidget* parent, std::uint32_t current);

}  // namespace quarnel
