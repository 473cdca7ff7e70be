#pragma once
// The colour panel: three colour strips (red, green, blue), the swatch showing BrushColor and the three
// channel fields. Every change of BrushColor ends in UpdateColor.

#include <array>
#include <cstdint>
#include <functional>

#include "core/data/edit_control.h"
#include "core/terrain/brushes.h"

namespace quarnel {

class ColorPanel {
public:
    static constexpr int kStripWidth = 192;
    static constexpr int kStripHeight = 32;

    // Installs the fields' change handlers; `colorShown` (may be empty) repaints the swatch and strips.
    ColorPanel(tToolValues& tools, EditControl& red, EditControl& green, EditControl& blue,
               std::function<void()> colorShown = {});
    ~ColorPanel();
    ColorPanel(const ColorPanel&) = delete;
    ColorPanel& operator=(const ColorPanel&) = delete;

    // Writes BrushColor's channels into the fields, each only where its text differs.
    void UpdateColor();
    // The left button pressed or dragged over a strip (channel 0 red, 1 green, 2 blue) at pixel p.
    void StripPressed(int channel, int p);
    // A field's text changed: an integer from 0 to 255 replaces its channel, other texts are ignored.
    void FieldChanged(int channel);
    // A colour chosen in the swatch's colour dialog or picked with the colour brush's right button.
    void SetBrushColor(std::uint32_t color);

private:
    tToolValues& tools_;
    std::array<EditControl*, 3> fields_;
    std::function<void()> colorShown_;
};

}  // namespace quarnel
