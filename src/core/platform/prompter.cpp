/*
 * Builds the shortcuts and default answers on the virtual ShowMessage and ChooseSaveFile, so a
 * prompter that overrides only the pure virtual methods is complete.
 */
#include "core/platform/prompter.h"

#include <filesystem>

namespace quarnel {

DialogButton Prompter::Ask(std::string_view caption, std::string_view text, std::vector<DialogButton> buttons,
                           MessageKind kind) {
    return ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), std::move(buttons), kind});
}

std::optional<SaveFileChoice> Prompter::ChooseSaveFileAndType(const FileDialogRequest& request) {
    auto path = ChooseSaveFile(request);
    if (!path) return std::nullopt;
    // The plain save dialog reports no file type, so the proposed index is handed back.
    return SaveFileChoice{std::move(*path), request.FilterIndex};
}

bool Prompter::ConfirmReplace(const FileDialogRequest& request, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    // No comes last because ShowMessage returns the last button for a box closed otherwise;
    // closing it therefore never replaces the file. An answer of Ok counts as no, too.
    return Ask(request.Title, name + " already exists.\rDo you want to replace it?", {DialogButton::Yes, DialogButton::No},
               MessageKind::Warning) == DialogButton::Yes;
}

ListDialogResult Prompter::ShowFileList(const ListDialogRequest&) { return {}; }

DialogOutcome Prompter::ShowMapNames(MapNamesModel&) { return DialogOutcome::NotShown; }

void Prompter::Tell(std::string_view caption, std::string_view text, MessageKind kind) {
    ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), {DialogButton::Ok}, kind});
}

}  // namespace quarnel
