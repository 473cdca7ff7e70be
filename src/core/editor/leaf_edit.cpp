/*
 * Turns typing in a bound field into history steps by comparing the leaf's value before and after
 * the binding's handler runs. SetChangeHandler puts Changed between the field and that handler,
 * and Changed records under the current series number until NewSeries replaces it.
 */
#include "core/editor/leaf_edit.h"

#include "core/editor/map_session.h"
#include "core/editor/tree_undo.h"

namespace quarnel {

std::string LeafEditCaption(const tLeaf& leaf) { return "edit " + leaf.Name(); }

RecordedLeafEdit::RecordedLeafEdit(MapSession& session, EditControl& field, const tTreeHandle& leaf)
    : session_(session), field_(field), owner_(LeafOf(leaf)->Owner()), series_(session.NewSeries()) {}

void RecordedLeafEdit::NewSeries() { series_ = session_.NewSeries(); }

void RecordedLeafEdit::SetChangeHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
    if (handler_) {
        field_.SetChangeHandler([this] { Changed(); });
    } else {
        field_.SetChangeHandler({});
    }
}

void RecordedLeafEdit::Changed() {
    // Called while bound, so the leaf's node holds a leaf bound to this edit.
    tLeaf* leaf = owner_ != nullptr ? LeafBoundTo(*owner_, *this) : nullptr;
    if (leaf == nullptr) return;
    const tLeafValue before = tLeafValue::Of(*leaf);
    handler_();
    const tLeafValue after = tLeafValue::Of(*leaf);
    if (before == after || session_.Busy()) return;
    const auto path = PathOf(session_, HandleOf(leaf));
    // A leaf outside the session's trees has no history.
    if (!path) return;
    // The handler has already changed the leaf, so the step is recorded, not run. Closing the open
    // step first keeps it ahead of this one in the history.
    session_.CloseOpenStep();
    session_.Record(std::make_unique<LeafSetCommand>(LeafEditCaption(*leaf), *path, before, after, series_));
    session_.Changed(tMapChange::OfLeaf(*leaf));
}

}  // namespace quarnel
