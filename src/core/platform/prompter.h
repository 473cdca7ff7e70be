#pragma once
// The user-question port: message boxes, file choices and modal dialogs. The Qt layer shows real
// windows, the command-line tool answers from its options, tests answer from a script.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class MapNamesModel;

// How a modal dialog closed. NotShown: there is no window to show it in (the caller decides what that means).
enum class DialogOutcome { Ok, Cancel, NotShown };

enum class DialogButton { Ok, Cancel, Yes, No, Abort, Retry, Ignore, All, NoToAll, YesToAll, Help, Close };

// The icon of a message box.
enum class MessageKind { Information, Warning, Error, Confirmation, Plain };

struct MessageBoxRequest {
    std::string Caption;                 // "Error", "Question", "Warning", ...
    std::string Text;                    // single CR as line break
    std::vector<DialogButton> Buttons;   // in the order shown
    MessageKind Kind = MessageKind::Plain;
};

struct FileDialogRequest {
    std::string Title;
    // "Description|pattern;pattern|Description|pattern", as the file dialogs of the game's tools write it.
    std::string Filter;
    int FilterIndex = 1;          // 1-based, as in the filter text
    std::string InitialFolder;
    std::string FileName;         // proposed name
    std::string DefaultExtension; // without the dot; appended when the user types none
    bool OverwritePrompt = true;  // save dialogs: ask before replacing an existing file
};

// A save dialog's answer with the file type the user picked in it (1-based, as in the filter text).
struct SaveFileChoice {
    std::string Path;
    int FilterIndex = 1;
};

// The list window of the imports ("List of terrains accessible by Giants"): rows of a few columns and the
// buttons "Load" (default; a double click acts as it), "Cancel" and "Browse...".
enum class ListOutcome { Load, Cancel, Browse };

struct ListDialogRequest {
    std::string Caption;
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

struct ListDialogResult {
    ListOutcome Outcome = ListOutcome::Cancel;
    std::optional<std::size_t> Row;  // the selected row, when one is
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // Shows a modal box and returns the button pressed (the last button when the box is closed otherwise).
    virtual DialogButton ShowMessage(const MessageBoxRequest& request) = 0;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) = 0;
    // A save dialog whose file type matters. Where no type can be picked it stays the proposed one.
    virtual std::optional<SaveFileChoice> ChooseSaveFileAndType(const FileDialogRequest& request);
    // The save dialog's standard question before `path`, an existing file, is replaced: "NAME already
    // exists.\rDo you want to replace it?" (captioned with the dialog's title, Yes and No). True for Yes.
    virtual bool ConfirmReplace(const FileDialogRequest& request, const std::string& path);
    // Shows the list window modally. Without a window it is cancelled.
    virtual ListDialogResult ShowFileList(const ListDialogRequest& request);
    // Shows the "Map names" dialog modally over the model; Ok when it closed with OK (the model has stored
    // its values). Callers go through EditMapNames (map_names.h), which presses OK where nothing is shown.
    virtual DialogOutcome ShowMapNames(MapNamesModel& model);

    // Shortcuts for the common boxes.
    DialogButton Ask(std::string_view caption, std::string_view text, std::vector<DialogButton> buttons,
                     MessageKind kind = MessageKind::Confirmation);
    void Tell(std::string_view caption, std::string_view text, MessageKind kind = MessageKind::Information);
};

// Answers every box with OK and cancels every file dialog.
class NullPrompter : public Prompter {
public:
    DialogButton ShowMessage(const MessageBoxRequest&) override { return DialogButton::Ok; }
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
};

}  // namespace quarnel
