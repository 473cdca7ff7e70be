#pragma once
// The light mode's panel: a strip and a field per colour channel and the swatch of the brush colour.

#include <QWidget>
#include <array>
#include <memory>
#include <vector>

#include "core/terrain/brushes.h"

namespace quarnel {

class ColorPanel;
class EditControl;
class PressFrame;

class ColorToolPanel : public QWidget {
public:
    explicit ColorToolPanel(tToolValues& tools);
    ~ColorToolPanel() override;
    ColorPanel& Logic() { return *logic_; }

private:
    // The strips run from the brush colour without the channel to the brush colour with it at full.
    void ShowColor();

    tToolValues& tools_;
    std::array<PressFrame*, 3> strips_{};
    PressFrame* swatch_ = nullptr;
    // The controls' adapters go after the panel logic bound to them.
    std::vector<std::unique_ptr<EditControl>> fields_;
    std::unique_ptr<ColorPanel> logic_;
};

}  // namespace quarnel
