/*
 * Moves the editor state between open and closed map, restarting the history both ways.
 */
#include "core/editor/editor_state.h"

namespace quarnel {

void MapOpen(EditorState& state) {
    state.Session.Document.IsOpen = true;
    ++state.MapNumber;
    state.Session.StartHistory();
    state.Session.ChangedEverything();
    // Called last, so the window reads the finished state.
    if (state.LayoutChanged) state.LayoutChanged();
}

void MapClose(EditorState& state) {
    state.Session.Document.IsOpen = false;
    ForgetPackageEntries(state.Session.Document);
    state.Session.StartHistory();
    state.Session.ChangedEverything();
    if (state.LayoutChanged) state.LayoutChanged();
}

// Without a world tree the flag stays false, even after a bind.
void BindObjects(EditorState& state) { state.ObjectsLoaded = state.Session.WorldRoot != nullptr; }

void DropObjectsBinding(EditorState& state) { state.ObjectsLoaded = false; }

}  // namespace quarnel
