/*
 * Declares a dialog that edits a borrowed model in place; the model and the prompter must outlive
 * it. The accessors hand out the dialog's own child widgets, which Qt deletes with it, so callers
 * must not delete them or keep them longer.
 */
#pragma once
// The "Map names" dialog over its model: name, message, type, shareable flag and rules.

#include <QDialog>

#include "core/package/map_names.h"
#include "core/platform/prompter.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quarnel {

class TMapNamesDialog : public QDialog {
    Q_OBJECT
public:
    TMapNamesDialog(MapNamesModel& model, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* MapNameField() const { return name_; }
    // Null when the model has no rule fields, as are the two rules fields below.
    QLineEdit* FileNameField() const { return fileName_; }
    QPlainTextEdit* MessageField() const { return message_; }
    QCheckBox* ShareableBox() const { return shareable_; }
    // Null when no button was made for the choice.
    QRadioButton* ChoiceButton(MapTypeChoice choice) const;
    QLineEdit* CustomField() const { return custom_; }
    QPlainTextEdit* DescriptionField() const { return description_; }
    QLineEdit* IncludeRulesField() const { return includeRules_; }
    QLineEdit* ObjectRulesField() const { return objectRules_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* HelpButton() const { return help_; }

    void OkClick();

private:
    // Refreshes from the model what depends on the map type, without writing to the model's
    // fields.
    void ShowType();

    MapNamesModel& model_;
    Prompter& prompter_;
    QLineEdit* name_;
    QLineEdit* fileName_ = nullptr;
    QPlainTextEdit* message_;
    QCheckBox* shareable_;
    std::vector<std::pair<MapTypeChoice, QRadioButton*>> choices_;
    QLineEdit* custom_;
    QPlainTextEdit* description_;
    QLineEdit* includeRules_ = nullptr;
    QLineEdit* objectRules_ = nullptr;
    QPushButton* ok_;
    QPushButton* help_;
};

}  // namespace quarnel
