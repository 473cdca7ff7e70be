#pragma once
// The shell's commands over the editor state: mode switching, the gates of the tree views and
// "Clear objects". Boxes go through the Prompter.

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"

namespace quarnel {

// Which tree-view windows are on screen; the object mode is refused while they are.
struct tTreeWindows {
    bool MapTreeVisible = false;
    bool MissionTreeVisible = false;
};

// Selects `requested`, deselecting the selected object first. The object mode is refused (boxes through
// `prompter`, the camera mode selected instead) while no objects are loaded or a tree view is visible.
// Returns the mode now current.
tEditMode SelectMode(EditorState& state, tEditMode requested, const tTreeWindows& windows, Prompter& prompter);

// The gate of "Map objects tree view...".
struct tMapTreeGate {
    bool Rebuild = false;  // rebuild the window's tree before it is shown
    bool Show = false;
};
tMapTreeGate MapTreeViewGate(const EditorState& state, bool windowVisible, Prompter& prompter);
// The gate of "Mission objects tree view...": true when the window may be shown.
bool MissionTreeViewGate(const EditorState& state, Prompter& prompter);

inline constexpr const char* kClearObjectsCaption = "Clear objects";
// "Clear objects": the world tree gets a fresh, empty "<Objects>", as one step of the history.
void ClearObjects(EditorState& state);

}  // namespace quarnel
