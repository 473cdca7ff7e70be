#pragma once
// A Prompter that answers from a script and records every question, so a command flow can be driven
// answer by answer. An unexpected question fails the test.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/prompter.h"

namespace quarnel::testing {

class ScriptedPrompter : public Prompter {
public:
    // Answers, consumed in order by the kind of question they answer.
    void AnswerMessage(DialogButton button) { buttons_.push_back(button); }
    void AnswerOpen(std::optional<std::string> path) { opens_.push_back(std::move(path)); }
    void AnswerSave(std::optional<std::string> path) { saves_.push_back(std::move(path)); }

    DialogButton ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;

    // Everything shown, in order.
    std::vector<MessageBoxRequest> Messages;
    std::vector<FileDialogRequest> OpenDialogs;
    std::vector<FileDialogRequest> SaveDialogs;
    // "Caption: text" of every box, for compact matching.
    std::vector<std::string> Shown() const;
    bool AllAnswersUsed() const { return buttons_.empty() && opens_.empty() && saves_.empty(); }

private:
    std::deque<DialogButton> buttons_;
    std::deque<std::optional<std::string>> opens_;
    std::deque<std::optional<std::string>> saves_;
};

}  // namespace quarnel::testing
