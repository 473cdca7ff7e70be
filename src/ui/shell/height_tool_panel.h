#pragma once
// The height mode's panel: minimum and maximum height around a slider, and the height the brush paints.

#include <QWidget>
#include <memory>
#include <vector>

#include "core/terrain/brushes.h"

namespace quarnel {

class EditControl;
class HeightPanel;
class SliderControl;

class HeightToolPanel : public QWidget {
public:
    static constexpr int kMinimumSliderWidth = 100;
    explicit HeightToolPanel(tToolValues& tools);
    ~HeightToolPanel() override;
    HeightPanel& Logic() { return *logic_; }

private:
    // The controls' adapters go after the panel logic bound to them.
    std::vector<std::unique_ptr<EditControl>> fields_;
    std::unique_ptr<SliderControl> slider_;
    std::unique_ptr<HeightPanel> logic_;
};

}  // namespace quarnel
