#pragma once
// The Prompter of quarnel-cli: every box goes to stderr as "Caption: text" and is answered No (or Yes
// when the command was given --yes); file choices are cancelled.

#include "core/platform/prompter.h"

namespace quarnel::cli {

class CliPrompter : public Prompter {
public:
    explicit CliPrompter(bool answerYes = false) : answerYes_(answerYes) {}
    // Yes or OK when answering yes, else No or Cancel; a box without such buttons gets its first one.
    DialogButton ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;

private:
    bool answerYes_;
};

}  // namespace quarnel::cli
