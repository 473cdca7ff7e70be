#pragma once
// An edit field without a window: typing is SetText, which runs the change handler.

#include <functional>
#include <string>

#include "core/data/edit_control.h"

namespace quarnel::testing {

class FakeEdit : public EditControl {
public:
    std::string GetText() const override { return Text; }
    void SetText(std::string_view text) override {
        Text = std::string(text);
        if (Handler) Handler();
    }
    void SetEnabled(bool enabled) override { Enabled = enabled; }
    void SetColor(EditColor color) override { Color = color; }
    void SetChangeHandler(std::function<void()> handler) override { Handler = std::move(handler); }

    std::string Text;
    bool Enabled = true;
    EditColor Color = kEditValid;
    std::function<void()> Handler;
};

}  // namespace quarnel::testing
