#pragma once
// A QLineEdit as the edit a tree leaf or a value row is bound to.

#include "core/data/edit_control.h"

class QLineEdit;

namespace quarnel {

class LineEditControl : public EditControl {
public:
    explicit LineEditControl(QLineEdit* edit);
    ~LineEditControl() override;
    QLineEdit* Widget() const { return edit_; }

    std::string GetText() const override;
    void SetText(std::string_view text) override;
    void SetEnabled(bool enabled) override;
    void SetColor(EditColor color) override;
    void SetChangeHandler(std::function<void()> handler) override;
    EditColor Color() const { return color_; }

private:
    QLineEdit* edit_;
    std::function<void()> handler_;
    EditColor color_ = kEditValid;
};

}  // namespace quarnel
