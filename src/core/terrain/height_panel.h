#pragma once
// The height panel: "Minimum height", the slider between them, "Maximum height" and "Current height".
// Setting a field's text runs its handler, so one guard flag keeps the handlers from reacting to the
// texts and positions they set themselves. Texts that are not numbers are ignored.

#include "core/data/edit_control.h"
#include "core/platform/slider_control.h"
#include "core/terrain/brushes.h"

namespace quarnel {

class HeightPanel {
public:
    static constexpr int kSliderMaximum = 1000;

    // Installs the four change handlers; the controls must outlive the panel.
    HeightPanel(tToolValues& tools, EditControl& minimum, EditControl& maximum, EditControl& current,
                SliderControl& slider);
    ~HeightPanel();
    HeightPanel(const HeightPanel&) = delete;
    HeightPanel& operator=(const HeightPanel&) = delete;

    void SliderMoved();
    void MinimumChanged();
    void MaximumChanged();
    void CurrentChanged();

    // A terrain file was read: the two fields get its range, minimum first, and their handlers run.
    void HeightRangeChanged(float minHeight, float maxHeight);
    // The height brush's right button: CurrentHeight and its field get the picked height.
    void ShowPickedHeight(float height);

private:
    // "Minimum height" (lower) or "Maximum height" changed: a value past the other end moves it along.
    void RangeEndChanged(EditControl& field, float& end, EditControl& otherField, float& other, bool lower);
    void PullCurrentIntoRange();
    void MoveSlider();

    tToolValues& tools_;
    EditControl& minimum_;
    EditControl& maximum_;
    EditControl& current_;
    SliderControl& slider_;
    bool updating_ = false;
};

}  // namespace quarnel
