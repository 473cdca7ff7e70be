#pragma once
// Message boxes and file dialogs as real windows.

#include <QString>
#include <QStringList>

#include "core/platform/prompter.h"

class QWidget;

namespace quarnel {

// "Desc|pattern;pattern|Desc|pattern" as Qt name filters, "Desc (pattern pattern)". The patterns match
// letters of either case, so files copied from Windows are found on case-sensitive file systems.
QStringList QtNameFilters(std::string_view filter);
// "*.gti" becomes "*.[gG][tT][iI]".
QString CaseInsensitivePattern(const QString& pattern);

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    DialogButton ShowMessage(const MessageBoxRequest& request) override;
    std::optional<std::string> ChooseOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> ChooseSaveFile(const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> ChooseSaveFileAndType(const FileDialogRequest& request) override;
    bool ConfirmReplace(const FileDialogRequest& request, const std::string& path) override;
    ListDialogResult ShowFileList(const ListDialogRequest& request) override;
    DialogOutcome ShowMapNames(MapNamesModel& model) override;

private:
    std::optional<SaveFileChoice> ChooseFile(const FileDialogRequest& request, bool save);
    QWidget* parent_;
};

}  // namespace quarnel
