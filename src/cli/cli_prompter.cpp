#include "cli/cli_prompter.h"

#include <algorithm>
#include <iostream>

#include "core/base/text.h"

namespace quarnel::cli {

DialogButton CliPrompter::ShowMessage(const MessageBoxRequest& request) {
    std::cerr << CrToLf(request.Caption + ": " + request.Text) << '\n' << std::flush;
    const auto& buttons = request.Buttons;
    auto has = [&buttons](DialogButton button) {
        return std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    };
    const DialogButton preferred[] = {answerYes_ ? DialogButton::Yes : DialogButton::No,
                                      answerYes_ ? DialogButton::Ok : DialogButton::Cancel};
    for (const DialogButton button : preferred) {
        if (has(button)) return button;
    }
    return buttons.empty() ? DialogButton::Ok : buttons.front();
}

std::optional<std::string> CliPrompter::ChooseOpenFile(const FileDialogRequest&) { return std::nullopt; }
std::optional<std::string> CliPrompter::ChooseSaveFile(const FileDialogRequest&) { return std::nullopt; }

}  // namespace quarnel::cli
