#pragma once
// A slider without a window: moving it to a new position runs the change handler.

#include <algorithm>
#include <functional>

#include "core/platform/slider_control.h"

namespace quarnel::testing {

class FakeSlider : public SliderControl {
public:
    FakeSlider(int minimum, int maximum, int position) : Minimum(minimum), Maximum(maximum), Position(position) {}
    int GetPosition() const override { return Position; }
    void SetPosition(int position) override {
        position = std::clamp(position, Minimum, Maximum);
        if (position == Position) return;
        Position = position;
        if (Handler) Handler();
    }
    void SetChangeHandler(std::function<void()> handler) override { Handler = std::move(handler); }

    int Minimum, Maximum, Position;
    std::function<void()> Handler;
};

}  // namespace quarnel::testing
