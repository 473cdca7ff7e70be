#pragma once
// The question that guards an open map before a command drops it.

#include "core/editor/editor_state.h"
#include "core/platform/prompter.h"

namespace quarnel {

enum class CloseTrigger {
    NewOrOpen,  // "New map...", "Open map..."
    CloseMap,   // "Close map"
    Exit,       // closing the main window
};

// "Save map before closing?" while a map is open; true when the command may go on and drop the map.
// Yes saves first: for a new or opened map the command goes on only when the save succeeded (a map
// that was never saved is saved through "Save map as..."); for closing, a failed save keeps the map
// open, while a cancelled "Save map as..." still closes it.
bool ClosingPrompt(EditorState& state, Prompter& prompter, CloseTrigger trigger);

}  // namespace quarnel
