#include "core/editor/closing_prompt.h"

#include "core/editor/package_save.h"

namespace quarnel {

bool ClosingPrompt(EditorState& state, Prompter& prompter, CloseTrigger trigger) {
    if (!state.Session.Document.IsOpen) return true;
    const DialogButton answer = prompter.Ask("Question", "Save map before closing?",
                                             {DialogButton::Yes, DialogButton::No, DialogButton::Cancel});
    if (answer == DialogButton::No) return true;
    if (answer != DialogButton::Yes) return false;
    if (trigger == CloseTrigger::NewOrOpen) {
        // Saving to an empty path would lose the map while claiming success.
        if (state.Session.Document.PackageFileName.empty()) return Savemap1Click(state, prompter) == SaveOutcome::Saved;
        return SaveMap(state, prompter);
    }
    return Savemap1Click(state, prompter) != SaveOutcome::Failed;
}

}  // namespace quarnel
