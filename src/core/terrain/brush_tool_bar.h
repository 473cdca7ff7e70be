#pragma once
// The "Size" and "Alpha" groups of the left tool bar, shared by the three brushes: each a slider and a
// field that follow each other. A field whose text is not a number turns light red and changes nothing.

#include "core/data/edit_control.h"
#include "core/platform/slider_control.h"
#include "core/terrain/brushes.h"
#include "core/terrain/tool_field.h"

namespace quarnel {

class BrushToolBar {
public:
    static constexpr int kSizeMaximum = 21;
    static constexpr int kAlphaMaximum = 100;
    // BrushAlpha holds this while one alpha control updates the other; both handlers then do nothing.
    static constexpr float kAlphaUpdating = -1;

    // Installs the four change handlers; the controls must outlive the tool bar.
    BrushToolBar(tToolValues& tools, SliderControl& sizeSlider, EditControl& sizeField, SliderControl& alphaSlider,
                 EditControl& alphaField);
    ~BrushToolBar();
    BrushToolBar(const BrushToolBar&) = delete;
    BrushToolBar& operator=(const BrushToolBar&) = delete;

    void SizeSliderMoved();
    void SizeFieldChanged();
    void AlphaSliderMoved();
    void AlphaFieldChanged();

private:
    tToolValues& tools_;
    SliderControl& sizeSlider_;
    EditControl& sizeField_;
    SliderControl& alphaSlider_;
    EditControl& alphaField_;
};

}  // namespace quarnel
