#pragma once
// An edit field bound to a leaf of the session's trees whose typing becomes steps of the history: the
// keystrokes of one visit to the field merge into one step, named "edit " + the leaf's name.
//
// The window binds through it instead of the field itself: BindEdit(leaf, recorded) with the wrapper as
// the EditControl. Changes that an undo or redo makes (the field shows the value again) are not steps.

#include <functional>
#include <string>

#include "core/data/edit_control.h"
#include "core/data/tree_manager.h"

namespace quarnel {

class MapSession;

// The caption of an edit of `leaf`.
std::string LeafEditCaption(const tLeaf& leaf);

class RecordedLeafEdit : public EditControl {
public:
    // `field` is the window's field; both must outlive the binding.
    RecordedLeafEdit(MapSession& session, EditControl& field, const tTreeHandle& leaf);
    // The next keystroke starts a new step (the field was left and entered again).
    void NewSeries();

    std::string GetText() const override { return field_.GetText(); }
    void SetText(std::string_view text) override { field_.SetText(text); }
    void SetEnabled(bool enabled) override { field_.SetEnabled(enabled); }
    void SetColor(EditColor color) override { field_.SetColor(color); }
    void SetChangeHandler(std::function<void()> handler) override;

private:
    void Changed();

    MapSession& session_;
    EditControl& field_;
    tNode* owner_;  // the leaf is found again by its binding: leaves move when their node's leaves change
    std::function<void()> handler_;
    std::uint64_t series_;
};

}  // namespace quarnel
