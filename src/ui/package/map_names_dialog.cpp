/*
 * Builds the form from the model and keeps the two in step. Map type, custom number and name go
 * into the model as they are edited, so that the description and the file name preview can follow;
 * message, shareable flag and rules are copied when OK is clicked. ShowType refreshes the
 * dependent widgets after a type change. The file name and rules widgets exist only if the model
 * had rule fields at construction, so their pointers are tested before use.
 */
#include "ui/package/map_names_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/platform/qt_text.h"

namespace quarnel {

TMapNamesDialog::TMapNamesDialog(MapNamesModel& model, Prompter& prompter, QWidget* parent)
    : QDialog(parent), model_(model), prompter_(prompter) {
    setWindowTitle(QStringLiteral("Map names"));
    const bool rules = model_.HasRuleFields();
    auto* form = new QFormLayout;
    name_ = new QLineEdit(ToQt(model_.MapName));
    form->addRow(ToQt(model_.MapNameLabel()), name_);
    if (rules) {
        fileName_ = new QLineEdit;
        fileName_->setReadOnly(true);
        form->addRow(QStringLiteral("File name:"), fileName_);
    }
    message_ = new QPlainTextEdit(ToQt(model_.Message));
    message_->setLineWrapMode(QPlainTextEdit::NoWrap);
    message_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    message_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    message_->setMinimumHeight(90);
    form->addRow(QStringLiteral("Message:"), message_);
    shareable_ = new QCheckBox(QStringLiteral("Map is shareable (i.e. may be downloaded by others)"));
    shareable_->setChecked(model_.Shareable);
    form->addRow(shareable_);

    auto* type = new QGroupBox(QStringLiteral("Map type"));
    auto* typeLayout = new QGridLayout(type);
    const std::pair<MapTypeChoice, const char*> choices[] = {
        {MapTypeChoice::Singleplayer, "Singleplayer"},
        {MapTypeChoice::Multiplayer3Way, "Multiplayer (3 way)"},
        {MapTypeChoice::MeccVsMecc, "Multiplayer (Mecc vs Mecc)"},
        {MapTypeChoice::ReaperVsReaper, "Multiplayer (Reaper vs Reaper)"},
        {MapTypeChoice::Custom, "Custom:"},
    };
    int row = 0;
    for (const auto& entry : choices) {
        const MapTypeChoice choice = entry.first;
        auto* button = new QRadioButton(QString::fromLatin1(entry.second));
        typeLayout->addWidget(button, row++, 0);
        choices_.emplace_back(choice, button);
        // Switching the type toggles two buttons, the old one off and the new one on; only the one
        // going on sets the model, so it is told once.
        connect(button, &QRadioButton::toggled, this, [this, choice](bool on) {
            if (!on) return;
            model_.SetChoice(choice);
            ShowType();
        });
    }
    custom_ = new QLineEdit;
    custom_->setMaximumWidth(80);
    // `row` is 5 after the loop, so the field lands in row 4 beside "Custom:", which therefore has
    // to stay the last choice; the description takes row 5 across both columns.
    typeLayout->addWidget(custom_, row - 1, 1);
    description_ = new QPlainTextEdit;
    description_->setReadOnly(true);
    description_->setMaximumHeight(90);
    typeLayout->addWidget(description_, row, 0, 1, 2);
    // textEdited fires for the user's typing only, so the setText in ShowType does not come back
    // here.
    connect(custom_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.SetCustomNumber(FromQt(text));
        ShowType();
    });
    form->addRow(type);
    if (rules) {
        includeRules_ = new QLineEdit(ToQt(model_.IncludeRules));
        objectRules_ = new QLineEdit(ToQt(model_.ObjectRules));
        form->addRow(QStringLiteral("Include rules"), includeRules_);
        form->addRow(QStringLiteral("Object rules"), objectRules_);
    }
    // Connected after name_ got its first text, so building the form does not write the name back;
    // the ShowType call at the end fills the preview.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.MapName = FromQt(text);
        if (fileName_) fileName_->setText(ToQt(model_.FileNamePreview()));
    });

    ok_ = new QPushButton(QStringLiteral("OK"));
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    help_ = new QPushButton(QStringLiteral("Help"));
    connect(ok_, &QPushButton::clicked, this, &TMapNamesDialog::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] { model_.Help(prompter_); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    if (QRadioButton* current = ChoiceButton(model_.Choice())) {
        // The model already holds this choice; with signals blocked the button is checked without
        // setting it again, and ShowType below updates the display once.
        const QSignalBlocker blocker(current);
        current->setChecked(true);
    }
    ShowType();
}

QRadioButton* TMapNamesDialog::ChoiceButton(MapTypeChoice choice) const {
    for (const auto& [value, button] : choices_) {
        if (value == choice) return button;
    }
    // No button stands for this value; the constructor then leaves them all unchecked.
    return nullptr;
}

void TMapNamesDialog::ShowType() {
    custom_->setEnabled(model_.CustomNumberEnabled());
    // Text that already matches is left alone, because setText would move the caret to the end
    // while the user is typing the number.
    if (custom_->text() != ToQt(model_.CustomNumber())) custom_->setText(ToQt(model_.CustomNumber()));
    description_->setPlainText(DisplayText(model_.TypeDescription()));
    if (fileName_) fileName_->setText(ToQt(model_.FileNamePreview()));
}

void TMapNamesDialog::OkClick() {
    model_.MapName = FromQt(name_->text());
    model_.Message = FromQt(message_->toPlainText());
    model_.Shareable = shareable_->isChecked();
    if (includeRules_) model_.IncludeRules = FromQt(includeRules_->text());
    if (objectRules_) model_.ObjectRules = FromQt(objectRules_->text());
    // The dialog closes only if the model accepts the values; otherwise it stays open for further
    // editing. Type and custom number are not copied above because their handlers have already
    // stored them.
    if (model_.Ok(prompter_)) accept();
}

}  // namespace quarnel
