#include "core/terrain/brush_tool_bar.h"

#include <cmath>
#include <string>



namespace quarnel {

namespace {

int Rounded(float v) { return static_cast<int>(std::nearbyint(v)); }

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
    auto v = FieldNumber(sizeField_.GetText());
    if (!v) {
        sizeField_.SetColor(kEditInvalidField);
        return;
    }
    if (*v < 0) {
        v = 0;
        sizeField_.SetText("0");
    } else if (*v > kSizeMaximum) {
        v = kSizeMaximum;
        sizeField_.SetText(std::to_string(kSizeMaximum));
    }
    sizeField_.SetColor(kEditValid);
    tools_.BrushSize = *v;
    sizeSlider_.SetPosition(Rounded(*v));
}

void BrushToolBar::AlphaSliderMoved() {
    if (tools_.BrushAlpha == kAlphaUpdating) return;
    const int position = alphaSlider_.GetPosition();
    tools_.BrushAlpha = kAlphaUpdating;
    alphaField_.SetText(std::to_string(position));
    tools_.BrushAlpha = static_cast<float>(position) / kAlphaMaximum;
}

void BrushToolBar::AlphaFieldChanged() {
    if (tools_.BrushAlpha == kAlphaUpdating) return;
    auto v = FieldNumber(alphaField_.GetText());
    if (!v) {
        alphaField_.SetColor(kEditInvalidField);
        return;
    }
    if (*v < 0) {
        v = 0;
        alphaField_.SetText("0");
    } else if (*v > kAlphaMaximum) {
        v = kAlphaMaximum;
        alphaField_.SetText(std::to_string(kAlphaMaximum));
    }
    alphaField_.SetColor(kEditValid);
    tools_.BrushAlpha = kAlphaUpdating;
    alphaSlider_.SetPosition(Rounded(*v));
    tools_.BrushAlpha = *v / kAlphaMaximum;
}

}  // namespace quarnel
