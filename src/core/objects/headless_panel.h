/*
 * Stands in for the panel's controls with plain memory, so code written against the panel port
 * runs unchanged. Text set on a field is stored and announced through its change handler, while
 * check boxes, labels and enabled states are discarded.
 */
#pragma once
// The property panel without any window, for programs that edit objects by command: fields keep their
// text and colour, nothing is drawn.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/objects/object_panel_port.h"

namespace quarnel {

class HeadlessEdit : public EditControl {
public:
    std::string GetText() const override { return text_; }
    void SetText(std::string_view text) override {
        // The text is stored first, so a handler that reads the field sees the new value. The
        // handler runs even when the text is unchanged, so one that sets its own field again
        // without a guard would recurse.
        text_ = std::string(text);
        if (handler_) handler_();
    }
    void SetEnabled(bool) override {}
    void SetColor(EditColor color) override { color_ = color; }
    void SetChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    EditColor Color() const { return color_; }

private:
    std::string text_;
    EditColor color_ = kEditValid;
    std::function<void()> handler_;
};

class HeadlessPanel : public ObjectPanelPort {
public:
    // The enum value is the array index, so it must stay below kPanelFieldCount.
    EditControl& Field(tPanelField field) override { return fields_[static_cast<std::size_t>(field)]; }
    void SetCheck(tPanelCheck, bool) override {}
    void SetCheckEnabled(tPanelCheck, bool) override {}
    void SetPositionLabel(std::string_view) override {}
    void SetAngleLabelEnabled(bool) override {}
    void SetMoreEnabled(bool) override {}
    std::unique_ptr<GroupControls> CreateGroup(std::string_view, int fieldCount, int) override;

private:
    std::array<HeadlessEdit, kPanelFieldCount> fields_;
};

}  // namespace quarnel
