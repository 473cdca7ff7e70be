#include "core/platform/prompter.h"

namespace quarnel {

DialogButton Prompter::Ask(std::string_view caption, std::string_view text, std::vector<DialogButton> buttons,
                           MessageKind kind) {
    return ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), std::move(buttons), kind});
}

std::optional<SaveFileChoice> Prompter::ChooseSaveFileAndType(const FileDialogRequest& request) {
    auto path = ChooseSaveFile(request);
    if (!path) return std::nullopt;
    return SaveFileChoice{std::move(*path), request.FilterIndex};
}

ListDialogResult Prompter::ShowFileList(const ListDialogRequest&) { return {}; }

DialogOutcome Prompter::ShowMapNames(MapNamesModel&) { return DialogOutcome::NotShown; }

void Prompter::Tell(std::string_view caption, std::string_view text, MessageKind kind) {
    ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), {DialogButton::Ok}, kind});
}

}  // namespace quarnel
