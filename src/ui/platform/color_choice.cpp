/*
 * Converts between packed colour values and QColor, channel by channel, and wraps Qt's modal
 * colour dialog.
 */
#include "ui/platform/color_choice.h"

#include <QColorDialog>

#include "core/terrain/color_value.h"

namespace quarnel {

QColor ToQColor(std::uint32_t color) {
    return QColor(ColorChannel(color, 0), ColorChannel(color, 1), ColorChannel(color, 2));
}

std::optional<std::uint32_t> ChooseColorValue(QWidget* parent, std::uint32_t current) {
    const QColor chosen = QColorDialog::getColor(ToQColor(current), parent);
    // Cancelling gives an invalid colour, which keeps it apart from black, a valid choice.
    if (!chosen.isValid()) return std::nullopt;
    return RgbColor(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue()));
}

}  // namespace quarnel
