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
// Yes saves first ("Save map as..." for a map that was never saved) and the command goes on only when
// the save succeeded: a cancelled or failed save keeps the map, or the window, open.
bool ClosingPrompt(EditorState& state, Prompter& prompter, CloseTrigger trigger);

}  // namespace quarnel
