#include "core/editor/editor_state.h"

namespace quarnel {

void MapOpen(EditorState& state) {
    state.Document.IsOpen = true;
    if (state.LayoutChanged) state.LayoutChanged();
}

void MapClose(EditorState& state) {
    state.Document.IsOpen = false;
    ForgetPackageEntries(state.Document);
    if (state.LayoutChanged) state.LayoutChanged();
}

void BindObjects(EditorState& state) { state.ObjectsLoaded = state.WorldRoot != nullptr; }

void DropObjectsBinding(EditorState& state) { state.ObjectsLoaded = false; }

}  // namespace quarnel
