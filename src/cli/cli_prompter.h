#pragma once
// The Prompter of quarnel-cli: every box goes to stderr as "Caption: text" and is answered No (or Yes
// when the command was given --yes); file choices take the paths the command line gave, in order, and
// are cancelled when none is left; the list window is cancelled unless told otherwise; the map names
// dialog gets the command's values (if any) and is confirmed.

#include <deque>
#include <functional>
#include <string>

#include "core/platform/prompter.h"

namespace quarnel::cli {

class CliPrompter : public Prompter {
public:
    explicit CliPrompter(bool answerYes = false) : answerYes_(answerYes) {}
    // Yes or OK when answering yes, else No or Cancel; a box without such buttons gets its first one.
    DialogButton ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    ListDialogResult ShowFileList(const ListDialogRequest& request) override;
    DialogOutcome ShowMapNames(MapNamesModel& model) override;

    void AnswerOpen(std::string path) { opens_.push_back(std::move(path)); }
    void AnswerSave(std::string path) { saves_.push_back(std::move(path)); }
    void AnswerList(ListDialogResult result) { list_ = result; }
    // Sets the map names dialog's fields before OK is pressed. When OK refuses them, the next showing of
    // the dialog throws Failure instead of asking again for ever.
    void FillMapNames(std::function<void(MapNamesModel&)> fill) { fillMapNames_ = std::move(fill); }

private:
    bool answerYes_;
    std::deque<std::string> opens_;
    std::deque<std::string> saves_;
    ListDialogResult list_;
    std::function<void(MapNamesModel&)> fillMapNames_;
    bool mapNamesRefused_ = false;
};

}  // namespace quarnel::cli
