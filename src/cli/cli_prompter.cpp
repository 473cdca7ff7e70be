/*
 * Answers the editor's dialogs from values set beforehand, so that a command runs without waiting
 * for input. Message boxes are printed and answered from one yes-or-no setting, and file dialogs
 * use up their queued paths one by one. The map names dialog remembers a refusal until its next
 * showing.
 */
#include "cli/cli_prompter.h"

#include <algorithm>
#include <iostream>

#include "cli/cli_context.h"
#include "core/base/text.h"
#include "core/package/map_names.h"

namespace quarnel::cli {

DialogButton CliPrompter::ShowMessage(const MessageBoxRequest& request) {
    std::cerr << CrToLf(request.Caption + ": " + request.Text) << '\n' << std::flush;
    const auto& buttons = request.Buttons;
    auto has = [&buttons](DialogButton button) {
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    };
    // Tried in order: a box with OK and Cancel has no Yes or No, so it falls to the second choice.
    const DialogButton preferred[] = {answerYes_ ? DialogButton::Yes : DialogButton::No,
                                      answerYes_ ? DialogButton::Ok : DialogButton::Cancel};
    for (const DialogButton button : preferred) {
        if (has(button)) return button;
    }
    return buttons.empty() ? DialogButton::Ok : buttons.front();
}

namespace {
std::optional<std::string> Next(std::deque<std::string>& answers) {
    if (answers.empty()) return std::nullopt;
    std::string path = std::move(answers.front());
    answers.pop_front();
    return path;
}
}  // namespace

std::optional<std::string> CliPrompter::ChooseOpenFile(const FileDialogRequest&) { return Next(opens_); }
std::optional<std::string> CliPrompter::ChooseSaveFile(const FileDialogRequest&) { return Next(saves_); }

ListDialogResult CliPrompter::ShowFileList(const ListDialogRequest&) { return list_; }

DialogOutcome CliPrompter::ShowMapNames(MapNamesModel& model) {
    // The same fill would be refused again, so throwing ends a caller that keeps reopening the
    // dialog.
    if (mapNamesRefused_) throw Failure("The map names were refused");
    if (fillMapNames_) fillMapNames_(model);
    mapNamesRefused_ = !model.Ok(*this);
    return mapNamesRefused_ ? DialogOutcome::Cancel : DialogOutcome::Ok;
}

}  // namespace quarnel::cli
