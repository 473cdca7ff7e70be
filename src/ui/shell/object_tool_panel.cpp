/*
 * Lays out the object controls on a three-row grid and collects all but the type field in
 * controls_, so that ShowNoSelection can switch them off in one pass.
 */
#include "ui/shell/object_tool_panel.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace quarnel {

// The menu is kept as a bare pointer by the "More.." button, so it must outlive the panel.
ObjectToolPanel::ObjectToolPanel(QMenu* specialProperties) {
    auto* layout = new QGridLayout(this);
    auto* type = new QLineEdit;
    type->setToolTip(QStringLiteral("Right-click for an object selection menu"));
    typeField_ = type;
    layout->addWidget(new QLabel(QStringLiteral("Type")), 0, 0);
    layout->addWidget(type, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Position")), 0, 2);
    int column = 3;
    for (const char* axis : {"x", "y", "z"}) {
        auto* field = new QLineEdit;
        field->setToolTip(QString::fromLatin1(axis));
        layout->addWidget(field, 0, column++);
        controls_.push_back(field);
    }
    // Starts in column 2, below "Position", so the angle fields line up under x, y and z in
    // columns 3 to 5.
    layout->addWidget(new QLabel(QStringLiteral("Angle")), 1, 2);
    column = 3;
    for (int i = 0; i < 3; ++i) {
        auto* field = new QLineEdit;
        if (i == 0) field->setToolTip(QStringLiteral("rotate around vertical axis"));
        layout->addWidget(field, 1, column++);
        controls_.push_back(field);
    }
    auto* extend = new QCheckBox(QStringLiteral("extend"));
    extend->setToolTip(QStringLiteral("Enables skewing of this object"));
    layout->addWidget(extend, 1, 6);
    controls_.push_back(extend);
    column = 0;
    for (const char* name : {"AIMode", "TeamID", "Scale"}) {
        auto* check = new QCheckBox(QString::fromLatin1(name));
        auto* field = new QLineEdit;
        layout->addWidget(check, 2, column++);
        layout->addWidget(field, 2, column++);
        controls_.push_back(check);
        controls_.push_back(field);
    }
    auto* more = new QPushButton(QStringLiteral("More.."));
    // Three pairs of check and field have moved the column from 0 to 6, which puts the button
    // right below "extend".
    layout->addWidget(more, 2, column);
    controls_.push_back(more);
    connect(more, &QPushButton::clicked, this, [specialProperties] { specialProperties->popup(QCursor::pos()); });
}

// "More.." is in the list as well, so the special properties cannot be opened without a selection.
void ObjectToolPanel::ShowNoSelection() {
    for (QWidget* control : controls_) control->setEnabled(false);
    typeField_->setEnabled(true);
}

}  // namespace quarnel
