/*
 * Keeps the minimum, maximum and current height fields, the slider and the shared tool values in
 * step. A change handler reads its own control, adjusts the tool values and writes the other
 * controls. While it does so updating_ is set, so handlers set off by those writes return at once.
 * HeightRangeChanged and ShowPickedHeight leave it unset, so that handlers called by their writes
 * run in full.
 */
#include "core/terrain/height_panel.h"

#include <algorithm>
#include <cmath>

#include "core/data/tree_manager.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

namespace {

class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
    // Clears the flag and does not restore an earlier value, so a guard may only be made while the
    // flag is false; the handlers check that first.
    ~Guard() { flag_ = false; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool& flag_;
};

}  // namespace

HeightPanel::HeightPanel(tToolValues& tools, EditControl& minimum, EditControl& maximum, EditControl& current,
                         SliderControl& slider)
    : tools_(tools), minimum_(minimum), maximum_(maximum), current_(current), slider_(slider) {
    slider_.SetChangeHandler([this] { SliderMoved(); });
    minimum_.SetChangeHandler([this] { MinimumChanged(); });
    maximum_.SetChangeHandler([this] { MaximumChanged(); });
    current_.SetChangeHandler([this] { CurrentChanged(); });
}

HeightPanel::~HeightPanel() {
    // The handlers hold this, and a control that outlives the panel must not call them.
    slider_.SetChangeHandler({});
    minimum_.SetChangeHandler({});
    maximum_.SetChangeHandler({});
    current_.SetChangeHandler({});
}

void HeightPanel::SliderMoved() {
    if (updating_) return;
    const Guard guard(updating_);
    const double span = double(tools_.MaximumHeight) - tools_.MinimumHeight;
    // With a range of -100..300, a slider at a quarter of kSliderMaximum gives -100 + 400 / 4 = 0.
    tools_.CurrentHeight = static_cast<float>(tools_.MinimumHeight + span * slider_.GetPosition() / kSliderMaximum);
    current_.SetText(FormatSingle(tools_.CurrentHeight));
}

void HeightPanel::MinimumChanged() {
    RangeEndChanged(minimum_, tools_.MinimumHeight, maximum_, tools_.MaximumHeight, true);
}

void HeightPanel::MaximumChanged() {
    RangeEndChanged(maximum_, tools_.MaximumHeight, minimum_, tools_.MinimumHeight, false);
}

void HeightPanel::RangeEndChanged(EditControl& field, float& end, EditControl& otherField, float& other, bool lower) {
    if (updating_) return;
    const auto v = FieldNumber(field.GetText());
    if (!v) return;
    const Guard guard(updating_);
    // The end being edited pushes the other along: a minimum of 50 typed over a maximum of 40
    // makes both 50, and the current height follows.
    if (lower ? *v >= other : *v <= other) {
        other = *v;
        otherField.SetText(FormatSingle(*v));
    }
    end = *v;
    PullCurrentIntoRange();
    MoveSlider();
}

void HeightPanel::CurrentChanged() {
    if (updating_) return;
    const auto v = FieldNumber(current_.GetText());
    if (!v) return;
    const Guard guard(updating_);
    // The current height widens the range where the slider would be held by it: 500 typed over a
    // maximum of 300 raises the maximum to 500.
    if (*v >= tools_.MaximumHeight) {
        tools_.MaximumHeight = *v;
        maximum_.SetText(FormatSingle(*v));
    }
    if (*v <= tools_.MinimumHeight) {
        tools_.MinimumHeight = *v;
        minimum_.SetText(FormatSingle(*v));
    }
    tools_.CurrentHeight = *v;
    MoveSlider();
}

void HeightPanel::HeightRangeChanged(float minHeight, float maxHeight) {
    minimum_.SetText(FormatSingle(minHeight));
    maximum_.SetText(FormatSingle(maxHeight));
}

void HeightPanel::ShowPickedHeight(float height) {
    tools_.CurrentHeight = height;
    current_.SetText(FormatSingle(height));
}

void HeightPanel::PullCurrentIntoRange() {
    if (tools_.CurrentHeight < tools_.MinimumHeight) {
        tools_.CurrentHeight = tools_.MinimumHeight;
        current_.SetText(FormatSingle(tools_.CurrentHeight));
    }
    if (tools_.CurrentHeight > tools_.MaximumHeight) {
        tools_.CurrentHeight = tools_.MaximumHeight;
        current_.SetText(FormatSingle(tools_.CurrentHeight));
    }
}

void HeightPanel::MoveSlider() {
    // An empty range would divide by zero, so the slider stays where it is.
    if (tools_.MinimumHeight == tools_.MaximumHeight) return;
    const double span = double(tools_.MaximumHeight) - tools_.MinimumHeight;
    const double position = (double(tools_.CurrentHeight) - tools_.MinimumHeight) / span * kSliderMaximum;
    // Clamped before the conversion, so a current height outside the range puts the slider at its
    // nearer end.
    slider_.SetPosition(static_cast<int>(std::nearbyint(std::clamp(position, 0.0, double(kSliderMaximum)))));
}

}  // namespace quarnel
