/*
 * Ties brush size and brush alpha to a slider and a text field apiece. A handler reads the control
 * that changed, stores the value in the shared tool values and sets the partner control, which may
 * call back into this class. The alpha pair blocks that echo with a marker held in BrushAlpha
 * itself; the size pair has no marker.
 */
#include "core/terrain/brush_tool_bar.h"

#include <cmath>
#include <optional>
#include <string>



namespace quarnel {

namespace {

int Rounded(float v) { return static_cast<int>(std::nearbyint(v)); }

// The number of a field limited to 0..maximum, the field then showing the limit; a text that is not a
// number turns the field light red and gives nothing.
std::optional<float> LimitedFieldValue(EditControl& field, int maximum) {
    auto v = FieldNumber(field.GetText());
    if (!v) {
        field.SetColor(kEditInvalidField);
        return std::nullopt;
    }
    if (*v < 0) {
        v = 0;
        field.SetText("0");
    } else if (*v > maximum) {
        v = static_cast<float>(maximum);
        field.SetText(std::to_string(maximum));
    }
    field.SetColor(kEditValid);
    return v;
}

}  // namespace

BrushToolBar::BrushToolBar(tToolValues& tools, SliderControl& sizeSlider, EditControl& sizeField,
                           SliderControl& alphaSlider, EditControl& alphaField)
    : tools_(tools), sizeSlider_(sizeSlider), sizeField_(sizeField), alphaSlider_(alphaSlider),
      alphaField_(alphaField) {
    sizeSlider_.SetChangeHandler([this] { SizeSliderMoved(); });
    sizeField_.SetChangeHandler([this] { SizeFieldChanged(); });
    alphaSlider_.SetChangeHandler([this] { AlphaSliderMoved(); });
    alphaField_.SetChangeHandler([this] { AlphaFieldChanged(); });
}

BrushToolBar::~BrushToolBar() {
    // The handlers capture this, so they must be gone before the object is, as the controls live
    // longer.
    sizeSlider_.SetChangeHandler({});
    sizeField_.SetChangeHandler({});
    alphaSlider_.SetChangeHandler({});
    alphaField_.SetChangeHandler({});
}

void BrushToolBar::SizeSliderMoved() {
    const int position = sizeSlider_.GetPosition();
    tools_.BrushSize = static_cast<float>(position);
    sizeField_.SetText(std::to_string(position));
}

void BrushToolBar::SizeFieldChanged() {
    const auto v = LimitedFieldValue(sizeField_, kSizeMaximum);
    if (!v) return;
    tools_.BrushSize = *v;
    sizeSlider_.SetPosition(Rounded(*v));
}

void BrushToolBar::AlphaSliderMoved() {
    if (tools_.BrushAlpha == kAlphaUpdating) return;
    const int position = alphaSlider_.GetPosition();
    // The marker has to be in place before SetText, which may run AlphaFieldChanged, and the real
    // value has to replace it afterwards: position 50 ends as 0.5.
    tools_.BrushAlpha = kAlphaUpdating;
    alphaField_.SetText(std::to_string(position));
    tools_.BrushAlpha = static_cast<float>(position) / kAlphaMaximum;
}

void BrushToolBar::AlphaFieldChanged() {
    if (tools_.BrushAlpha == kAlphaUpdating) return;
    const auto v = LimitedFieldValue(alphaField_, kAlphaMaximum);
    // Returning before the marker is set keeps the last alpha; a marker left behind would silence
    // both alpha handlers.
    if (!v) return;
    tools_.BrushAlpha = kAlphaUpdating;
    // The slider takes whole steps while BrushAlpha keeps the fraction: 12.5 puts the slider at 12
    // and stores 0.125.
    alphaSlider_.SetPosition(Rounded(*v));
    tools_.BrushAlpha = *v / kAlphaMaximum;
}

}  // namespace quarnel
