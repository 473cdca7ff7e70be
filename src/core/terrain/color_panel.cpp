/*
 * Keeps the brush colour and its three channel fields in agreement. Strip presses, typed numbers
 * and whole colours all change BrushColor first and then refresh the fields and the display
 * through one method.
 */
#include "core/terrain/color_panel.h"

#include <algorithm>
#include <string>

#include "core/base/text.h"

namespace quarnel {

ColorPanel::ColorPanel(tToolValues& tools, EditControl& red, EditControl& green, EditControl& blue,
                       std::function<void()> colorShown)
    : tools_(tools), fields_{&red, &green, &blue}, colorShown_(std::move(colorShown)) {
    for (int channel = 0; channel < 3; ++channel) {
        fields_[channel]->SetChangeHandler([this, channel] { FieldChanged(channel); });
    }
}

ColorPanel::~ColorPanel() {
    for (EditControl* field : fields_) field->SetChangeHandler({});
}

void ColorPanel::UpdateColor() {
    for (int channel = 0; channel < 3; ++channel) {
        const std::string text = std::to_string(ColorChannel(tools_.BrushColor, channel));
        // SetText may run FieldChanged, which calls back into this method; skipping fields that
        // already match lets that recursion end.
        if (fields_[channel]->GetText() != text) fields_[channel]->SetText(text);
    }
    if (colorShown_) colorShown_();
}

void ColorPanel::StripPressed(int channel, int p) {
    if (channel < 0 || channel > 2) return;
    // Scales 192 pixels to the channel range: p = 96 gives 128 and p = 191 gives 254. Dragging
    // past either end is clamped, and the 64-bit product cannot overflow.
    const long long value = std::clamp(static_cast<long long>(p) * 4 / 3, 0LL, 255LL);
    tools_.BrushColor = WithColorChannel(tools_.BrushColor, channel, static_cast<std::uint8_t>(value));
    UpdateColor();
}

void ColorPanel::FieldChanged(int channel) {
    const auto value = ParseInt32(fields_[channel]->GetText());
    // Unusable text returns before UpdateColor, so a half-typed entry is not overwritten.
    if (!value || *value < 0 || *value > 255) return;
    tools_.BrushColor = WithColorChannel(tools_.BrushColor, channel, static_cast<std::uint8_t>(*value));
    UpdateColor();
}

void ColorPanel::SetBrushColor(std::uint32_t color) {
    // Drops the top byte, leaving just the three channels.
    tools_.BrushColor = color & 0xFFFFFF;
    UpdateColor();
}

}  // namespace quarnel
