#pragma once
// A QSlider as the slider of a tool panel.

#include "core/platform/slider_control.h"

class QSlider;

namespace quarnel {

class SliderAdapter : public SliderControl {
public:
    explicit SliderAdapter(QSlider* slider);
    int GetPosition() const override;
    void SetPosition(int position) override;
    void SetChangeHandler(std::function<void()> handler) override;

private:
    QSlider* slider_;
    std::function<void()> handler_;
};

}  // namespace quarnel
