#pragma once
// An edit field seen through a wrapper that is told before and after each change the field's handler
// makes, so that object editing can record the change as an undo step.

#include <functional>

#include "core/data/edit_control.h"

namespace quarnel {

class ObservedEdit : public EditControl {
public:
    ObservedEdit(EditControl& inner, std::function<void(ObservedEdit&)> before, std::function<void()> after)
        : inner_(inner), before_(std::move(before)), after_(std::move(after)) {}

    std::string GetText() const override { return inner_.GetText(); }
    void SetText(std::string_view text) override { inner_.SetText(text); }
    void SetEnabled(bool enabled) override { inner_.SetEnabled(enabled); }
    void SetColor(EditColor color) override { inner_.SetColor(color); }
    void SetChangeHandler(std::function<void()> handler) override {
        if (!handler) {
            inner_.SetChangeHandler({});
            return;
        }
        inner_.SetChangeHandler([this, handler = std::move(handler)] {
            before_(*this);
            handler();
            after_();
        });
    }
    EditControl& Inner() { return inner_; }

private:
    EditControl& inner_;
    std::function<void(ObservedEdit&)> before_;
    std::function<void()> after_;
};

}  // namespace quarnel
