#include "core/editor/editor_state.h"

namespace quarnel {
namespace {

// Everything the session holds may have been replaced.
void TellEverythingChanged(MapSession& session) {
    session.Changed(tMapChange::Terrain());
    session.Changed(tMapChange::World());
    session.Changed(tMapChange::OfDocument());
    session.Changed(tMapChange::OfMissions());
}

}  // namespace

void MapOpen(EditorState& state) {
    state.Session.Document.IsOpen = true;
    ++state.MapNumber;
    state.Session.StartHistory();
    TellEverythingChanged(state.Session);
    if (state.LayoutChanged) state.LayoutChanged();
}

void MapClose(EditorState& state) {
    state.Session.Document.IsOpen = false;
    ForgetPackageEntries(state.Session.Document);
    state.Session.StartHistory();
    TellEverythingChanged(state.Session);
    if (state.LayoutChanged) state.LayoutChanged();
}

void BindObjects(EditorState& state) { state.ObjectsLoaded = state.Session.WorldRoot != nullptr; }

void DropObjectsBinding(EditorState& state) { state.ObjectsLoaded = false; }

}  // namespace quarnel
