#include "ui/platform/slider_adapter.h"

#include <QSlider>

namespace quarnel {

SliderAdapter::SliderAdapter(QSlider* slider) : slider_(slider) {
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this] {
        if (handler_) handler_();
    });
}

int SliderAdapter::GetPosition() const { return slider_->value(); }

// QSlider limits the position to its range and reports only real changes, as the port asks.
void SliderAdapter::SetPosition(int position) { slider_->setValue(position); }

void SliderAdapter::SetChangeHandler(std::function<void()> handler) { handler_ = std::move(handler); }

}  // namespace quarnel
