#pragma once
// A Prompter that answers from a script and records every question, so a command flow can be driven
// answer by answer. An unexpected question fails the test.

#include <deque>
#include <functional>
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
    // filterIndex 0 keeps the save dialog's proposed file type.
    void AnswerSave(std::optional<std::string> path, int filterIndex = 0) {
        saves_.push_back({std::move(path), filterIndex});
    }
    void AnswerList(ListDialogResult result) { lists_.push_back(result); }
    // Acts in the map names dialog and returns its result, e.g. by setting fields and calling Ok.
    void AnswerMapNames(std::function<bool(MapNamesModel&)> answer) { mapNames_.push_back(std::move(answer)); }

    DialogButton ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> ChooseSaveFileAndType(const FileDialogRequest& request) override;
    ListDialogResult ShowFileList(const ListDialogRequest& request) override;
    // An unexpected map names dialog fails the test and throws, so that no "until OK" loop runs on.
    DialogOutcome ShowMapNames(MapNamesModel& model) override;

    // Everything shown, in order.
    std::vector<MessageBoxRequest> Messages;
    std::vector<FileDialogRequest> OpenDialogs;
    std::vector<FileDialogRequest> SaveDialogs;
    std::vector<ListDialogRequest> ListDialogs;
    int MapNamesShown = 0;
    // "Caption: text" of every box, for compact matching.
    std::vector<std::string> Shown() const;
    bool AllAnswersUsed() const {
        return buttons_.empty() && opens_.empty() && saves_.empty() && lists_.empty() && mapNames_.empty();
    }

private:
    std::deque<DialogButton> buttons_;
    std::deque<std::optional<std::string>> opens_;
    struct SaveAnswer {
        std::optional<std::string> Path;
        int FilterIndex;
    };
    std::deque<SaveAnswer> saves_;
    std::deque<ListDialogResult> lists_;
    std::deque<std::function<bool(MapNamesModel&)>> mapNames_;
};

}  // namespace quarnel::testing
