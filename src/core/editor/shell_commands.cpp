/*
 * Guards the switch between editing modes and the opening of the tree windows, and empties the
 * world's object list. The gates keep object editing and a visible tree window from being used
 * together: the object mode is refused while such a window is up, and the map tree is refused in
 * the object mode. Refusals are told to the user here, and the caller acts on the returned value.
 */
#include "core/editor/shell_commands.h"

#include "core/editor/compound_command.h"
#include "core/editor/terrain_stroke.h"
#include "core/editor/tree_undo.h"

namespace quarnel {

tEditMode SelectMode(EditorState& state, tEditMode requested, const tTreeWindows& windows, Prompter& prompter) {
    // A stroke still open belongs to the mode being left.
    EndStroke(state.Session);
    if (state.Selection.ObjectSelected) state.Deselect();
    if (requested == tEditMode::emObject) {
        const bool lite = IsLite(state.Build);
        bool refused = false;
        // Both conditions are tested, so two boxes can follow each other. The lite build looks
        // only at the map tree window.
        if (!state.ObjectsLoaded) {
            prompter.Tell("Error", lite ? "Load a objects file first!" : "Load an objects file first!",
                          MessageKind::Error);
            refused = true;
        }
        if (windows.MapTreeVisible || (!lite && windows.MissionTreeVisible)) {
            prompter.Tell("Error", "Editing is not possible while map tree pane is visible", MessageKind::Error);
            refused = true;
        }
        // The refused request falls back to the camera mode, leaving the former mode in any case.
        if (refused) requested = tEditMode::emCamera;
    }
    state.Mode = requested;
    return requested;
}

tMapTreeGate MapTreeViewGate(const EditorState& state, bool windowVisible, Prompter& prompter) {
    tMapTreeGate gate;
    if (state.Mode == tEditMode::emObject) {
        prompter.Tell("Error", "You have to exit map editing mode first", MessageKind::Error);
        return gate;
    }
    // A window already visible is neither rebuilt nor asked about again. Rebuild is set before the
    // question, so it can be true while Show is false after a Cancel; Show has to be checked too.
    gate.Rebuild = state.ObjectsLoaded && !windowVisible;
    if (windowVisible) {
        gate.Show = true;
        return gate;
    }
    gate.Show = prompter.Ask("Warning",
                             "This dialog provides powerful but hard to understand\rmeans for editing a map's objects "
                             "and properties.\rImproper use may make your map unusable.\rIt is better to use the object "
                             "editing capabilities.\r\rStill continue?",
                             {DialogButton::Ok, DialogButton::Cancel}, MessageKind::Warning) != DialogButton::Cancel;
    return gate;
}

bool MissionTreeViewGate(const EditorState& state, Prompter& prompter) {
    if (state.CurrentMission() == -1) {
        prompter.Tell("Error",
                      "Mission tree is not available when no mission is active. Go to \\\"Missions...\\\" and select "
                      "one.",
                      MessageKind::Error);
        return false;
    }
    return true;
}

void ClearObjects(EditorState& state) {
    MapSession& session = state.Session;
    if (!session.WorldRoot) return;
    session.CloseOpenStep();
    const tTreeHandle root = HandleOf(session.WorldRoot.get());
    auto step = std::make_unique<CompoundCommand>(kClearObjectsCaption);
    if (HasNode(root, "<Objects>")) {
        tTreeHandle objects = GetNode(root, "<Objects>");
        // The selection is a plain pointer to a node, so it is dropped before the objects leave
        // the tree.
        if (state.Selection.SelectedObject) state.Deselect();
        step->Add(TreeItemCommand::Deleted(kClearObjectsCaption, session, objects));
    }
    // The old node goes first so that the name is free for the new one. A tree that had no
    // "<Objects>" gets a step with the addition alone.
    if (const tTreeHandle added = AddNode(root, "<Objects>")) {
        step->Add(TreeItemCommand::Added(kClearObjectsCaption, session, added));
    }
    session.Record(std::move(step));
    session.Changed(tMapChange::SubtreeOf(*session.WorldRoot));
}

}  // namespace quarnel
