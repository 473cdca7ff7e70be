#include "core/platform/prompter.h"

namespace quarnel {

DialogButton Prompter::Ask(std::string_view caption, std::string_view text, std::vector<DialogButton> buttons,
                           MessageKind kind) {
    return ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), std::move(buttons), kind});
}

void Prompter::Tell(std::string_view caption, std::string_view text, MessageKind kind) {
    ShowMessage(MessageBoxRequest{std::string(caption), std::string(text), {DialogButton::Ok}, kind});
}

}  // namespace quarnel
