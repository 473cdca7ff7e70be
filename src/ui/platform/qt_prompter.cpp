/*
 * Answers the program's questions with modal Qt windows and translates requests and results
 * between its own types and Qt's. The open and save calls share ChooseFile, which turns the
 * request's filter string into Qt filters and converts between filter positions counted from 1 in
 * requests and from 0 in the list. A call blocks until its window closes, and the windows get
 * parent_ as their parent, which may be null.
 */
#include "ui/platform/qt_prompter.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "ui/package/map_names_dialog.h"
#include "ui/platform/qt_text.h"
#include "ui/terrain/easy_gti_dialog.h"

namespace quarnel {

namespace {

// All and YesToAll share one Qt button, so the mapping cannot be reversed; ShowMessage remembers
// which button it added for which answer.
QMessageBox::StandardButton StandardButtonOf(DialogButton button) {
    switch (button) {
        case DialogButton::Ok: return QMessageBox::Ok;
        case DialogButton::Cancel: return QMessageBox::Cancel;
        case DialogButton::Yes: return QMessageBox::Yes;
        case DialogButton::No: return QMessageBox::No;
        case DialogButton::Abort: return QMessageBox::Abort;
        case DialogButton::Retry: return QMessageBox::Retry;
        case DialogButton::Ignore: return QMessageBox::Ignore;
        case DialogButton::All: return QMessageBox::YesToAll;
        case DialogButton::NoToAll: return QMessageBox::NoToAll;
        case DialogButton::YesToAll: return QMessageBox::YesToAll;
        case DialogButton::Help: return QMessageBox::Help;
        case DialogButton::Close: return QMessageBox::Close;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Information: return QMessageBox::Information;
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Confirmation: return QMessageBox::Question;
        case MessageKind::Plain: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString CaseInsensitivePattern(const QString& pattern) {
    QString result;
    for (const QChar c : pattern) {
        // Only ASCII letters become a bracket pair; the rest stays as it is, so "*.w3d" gives
        // "*.[wW]3[dD]".
        if (c.isLetter() && c.unicode() < 128) {
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

QStringList QtNameFilters(std::string_view filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts go in pairs of description and patterns: "A|*.x;*.y|B|*.z" has four parts and gives
    // two filters, from i = 0 and i = 2. A last part without a partner is dropped, and an empty
    // string gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            patterns << CaseInsensitivePattern(pattern.trimmed());
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

DialogButton QtPrompter::ShowMessage(const MessageBoxRequest& request) {
    QMessageBox box(IconOf(request.Kind), ToQt(request.Caption), DisplayText(request.Text), QMessageBox::NoButton,
                    parent_);
    std::vector<std::pair<QAbstractButton*, DialogButton>> buttons;
    for (const DialogButton button : request.Buttons) {
        buttons.emplace_back(box.addButton(StandardButtonOf(button)), button);
    }
    // With no buttons requested OK is added, so front() and back() below have an element to
    // return.
    if (buttons.empty()) buttons.emplace_back(box.addButton(QMessageBox::Ok), DialogButton::Ok);
    // The first requested button is the default, and the last one answers for Escape or closing
    // the window, so the order in the request matters.
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front().first));
    box.setEscapeButton(buttons.back().first);
    box.exec();
    for (const auto& [widget, button] : buttons) {
        if (box.clickedButton() == widget) return button;
    }
    return buttons.back().second;
}

std::optional<SaveFileChoice> QtPrompter::ChooseFile(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent_, ToQt(request.Title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save && !request.OverwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(request.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1: 2 selects filters[1], while 0 or a number past the end falls
        // back to the first filter.
        const int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex : 1;
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.InitialFolder.empty()) dialog.setDirectory(ToQt(request.InitialFolder));
    if (!request.FileName.empty()) dialog.selectFile(ToQt(request.FileName));
    // Qt adds this to a chosen file name that has no suffix.
    if (!request.DefaultExtension.empty()) dialog.setDefaultSuffix(ToQt(request.DefaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Converted back to counting from 1, so the second filter is returned as 2. Without filters
    // indexOf gives -1, and the requested index is returned unchanged.
    const qsizetype picked = filters.indexOf(dialog.selectedNameFilter());
    return SaveFileChoice{FromQt(dialog.selectedFiles().front()),
                          picked >= 0 ? static_cast<int>(picked) + 1 : request.FilterIndex};
}

std::optional<std::string> QtPrompter::ChooseOpenFile(const FileDialogRequest& request) {
    auto choice = ChooseFile(request, false);
    if (!choice) return std::nullopt;
    return std::move(choice->Path);
}

std::optional<std::string> QtPrompter::ChooseSaveFile(const FileDialogRequest& request) {
    auto choice = ChooseFile(request, true);
    if (!choice) return std::nullopt;
    return std::move(choice->Path);
}

std::optional<SaveFileChoice> QtPrompter::ChooseSaveFileAndType(const FileDialogRequest& request) {
    return ChooseFile(request, true);
}

bool QtPrompter::ConfirmReplace(const FileDialogRequest& request, const std::string& path) {
    // The words and the default answer (No) of the file dialog's own question.
    const QString text = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(ToQt(path)).fileName());
    // Only Yes gives true; dismissing the box counts as No.
    return QMessageBox::warning(parent_, ToQt(request.Title), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

ListDialogResult QtPrompter::ShowFileList(const ListDialogRequest& request) {
    TEasyGTIDialog dialog(request, parent_);
    // The outcome is read from the dialog's Result, so the return value of exec is not used.
    dialog.exec();
    return dialog.Result();
}

DialogOutcome QtPrompter::ShowMapNames(MapNamesModel& model) {
    // The dialog edits the caller's model directly and gets this prompter for the help and the
    // check on OK.
    TMapNamesDialog dialog(model, *this, parent_);
    return dialog.exec() == QDialog::Accepted ? DialogOutcome::Ok : DialogOutcome::Cancel;
}

}  // namespace quarnel
