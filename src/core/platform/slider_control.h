#pragma once
// A slider (track bar) of a tool panel. The Qt layer adapts a QSlider; tests use a fake.

#include <functional>

namespace quarnel {

class SliderControl {
public:
    virtual ~SliderControl() = default;
    virtual int GetPosition() const = 0;
    // Moves the slider, limited to its range; a position that differs from the old one runs the change
    // handler, as dragging does.
    virtual void SetPosition(int position) = 0;
    // An empty function clears it.
    virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace quarnel
