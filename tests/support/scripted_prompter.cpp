/*
 * Keeps one queue of answers for each kind of question. A call records its request first and then
 * takes the front answer, so an unexpected question is on record too. On an empty queue it adds a
 * test failure and, except for the map names dialog, returns a substitute answer so that the flow
 * can go on.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarnel::testing {

DialogButton ScriptedPrompter::ShowMessage(const MessageBoxRequest& request) {
    Messages.push_back(request);
    if (buttons_.empty()) {
        ADD_FAILURE() << "unexpected message box \"" << request.Caption << "\": " << request.Text;
        // The substitute is the last button offered. Ok covers a request without buttons, where
        // back() would be undefined.
        return request.Buttons.empty() ? DialogButton::Ok : request.Buttons.back();
    }
    const DialogButton answer = buttons_.front();
    buttons_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompter::ChooseOpenFile(const FileDialogRequest& request) {
    OpenDialogs.push_back(request);
    if (opens_.empty()) {
        ADD_FAILURE() << "unexpected open dialog \"" << request.Title << "\"";
        return std::nullopt;
    }
    auto answer = opens_.front();
    opens_.pop_front();
    return answer;
}

std::optional<std::string> ScriptedPrompter::ChooseSaveFile(const FileDialogRequest& request) {
    // Both save questions draw on saves_, so passing the call on records the request once and uses
    // up one answer.
    auto choice = ChooseSaveFileAndType(request);
    if (!choice) return std::nullopt;
    return std::move(choice->Path);
}

std::optional<SaveFileChoice> ScriptedPrompter::ChooseSaveFileAndType(const FileDialogRequest& request) {
    SaveDialogs.push_back(request);
    if (saves_.empty()) {
        ADD_FAILURE() << "unexpected save dialog \"" << request.Title << "\"";
        return std::nullopt;
    }
    SaveAnswer answer = std::move(saves_.front());
    saves_.pop_front();
    // An answer without a path plays a cancelled dialog; it has been used up all the same.
    if (!answer.Path) return std::nullopt;
    // With type 2 proposed, an answer of 0 returns 2 and an answer of 3 returns 3.
    return SaveFileChoice{std::move(*answer.Path), answer.FilterIndex == 0 ? request.FilterIndex : answer.FilterIndex};
}

ListDialogResult ScriptedPrompter::ShowFileList(const ListDialogRequest& request) {
    ListDialogs.push_back(request);
    if (lists_.empty()) {
        ADD_FAILURE() << "unexpected list window \"" << request.Caption << "\"";
        return {};
    }
    const ListDialogResult answer = lists_.front();
    lists_.pop_front();
    return answer;
}

DialogOutcome ScriptedPrompter::ShowMapNames(MapNamesModel& model) {
    ++MapNamesShown;
    if (mapNames_.empty()) {
        ADD_FAILURE() << "unexpected map names dialog";
        throw std::runtime_error("unexpected map names dialog");
    }
    auto answer = std::move(mapNames_.front());
    // The answer leaves the queue before it runs, so a map names dialog opened from within it
    // would get the next one.
    mapNames_.pop_front();
    return answer(model) ? DialogOutcome::Ok : DialogOutcome::Cancel;
}

std::vector<std::string> ScriptedPrompter::Shown() const {
    std::vector<std::string> out;
    for (const auto& m : Messages) out.push_back(m.Caption + ": " + m.Text);
    return out;
}

}  // namespace quarnel::testing
