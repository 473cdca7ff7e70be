#include "core/editor/leaf_edit.h"

#include "core/editor/map_session.h"
#include "core/editor/tree_undo.h"

namespace quarnel {

std::string LeafEditCaption(const tLeaf& leaf) { return "edit " + leaf.Name(); }

RecordedLeafEdit::RecordedLeafEdit(MapSession& session, EditControl& field, const tTreeHandle& leaf)
    : session_(session), field_(field), leaf_(LeafOf(leaf)), series_(session.NewSeries()) {}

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
    const tLeafValue before = tLeafValue::Of(*leaf_);
    handler_();
    const tLeafValue after = tLeafValue::Of(*leaf_);
    if (before == after || session_.Busy()) return;
    const auto path = PathOf(session_, HandleOf(leaf_));
    // A leaf outside the session's trees has no history.
    if (!path) return;
    session_.CloseOpenStep();
    session_.Record(std::make_unique<LeafSetCommand>(LeafEditCaption(*leaf_), *path, before, after, series_));
    session_.Changed(tMapChange::OfLeaf(*leaf_));
}

}  // namespace quarnel
