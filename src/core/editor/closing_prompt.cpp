#include "core/editor/closing_prompt.h"

#include "core/editor/package_save.h"

namespace quarnel {

bool ClosingPrompt(EditorState& state, Prompter& prompter, CloseTrigger trigger) {
    if (!state.Session.Document.IsOpen) return true;
    const DialogButton answer = prompter.Ask("Question", "Save map before closing?",
                                             {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
    if (answer == DialogButton::No) return true;
    if (answer != DialogButton::Yes) return false;
    // The map is dropped only once it is saved: a cancelled or failed save after "Yes" keeps it.
    if (trigger == CloseTrigger::NewOrOpen && !state.Session.Document.PackageFileName.empty()) {
        return SaveMap(state, prompter);
    }
    return Savemap1Click(state, prompter) == SaveOutcome::Saved;
}

}  // namespace quarnel
