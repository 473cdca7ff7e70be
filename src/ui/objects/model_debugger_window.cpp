/*
 * Shows a window where a model ID is typed and the rows found for it are listed. The Load button
 * and the Return key both lead to LoadClick, which hands the typed text and the state of the check
 * box to LoadModelRows and then has ShowRows redraw the list. The rows themselves live in
 * debugger_; the tree widget holds only a text copy.
 */
#include "ui/objects/model_debugger_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/platform/qt_text.h"

namespace quarnel {

TModelDebugger::TModelDebugger(tModelLibrary& library, Prompter& prompter, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library), prompter_(prompter) {
    setWindowTitle(QString::fromLatin1(kModelDebuggerCaption));
    resize(900, 400);
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Model ID:")));
    id_ = new QLineEdit;
    top->addWidget(id_);
    auto* load = new QPushButton(QStringLiteral("Load"));
    load->setDefault(true);
    top->addWidget(load);
    clear_ = new QCheckBox(QStringLiteral("Clear on load"));
    top->addWidget(clear_);
    top->addStretch(1);
    column->addLayout(top);
    list_ = new QTreeWidget;
    list_->setRootIsDecorated(false);
    QStringList headers;
    for (const char* name : kModelDebuggerColumns) headers << QString::fromLatin1(name);
    list_->setHeaderLabels(headers);
    column->addWidget(list_, 1);
    connect(load, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(id_, &QLineEdit::returnPressed, this, [this] { LoadClick(); });
}

void TModelDebugger::LoadClick() {
    debugger_.ClearOnLoad = clear_->isChecked();
    const auto error = LoadModelRows(debugger_, FromQt(id_->text()), library_);
    // Runs after a failed load as well, and before the message, so the list already matches
    // debugger_.Rows while the user reads the error.
    ShowRows();
    if (error) prompter_.Tell(kModelDebuggerErrorCaption, *error, MessageKind::Error);
}

void TModelDebugger::ShowRows() {
    // The list is rebuilt from nothing each time, so rows that LoadModelRows kept are not shown
    // twice.
    list_->clear();
    for (const tMaterialRow& row : debugger_.Rows) {
        QStringList columns;
        for (const std::string& text : row) columns << ToQt(text);
        list_->addTopLevelItem(new QTreeWidgetItem(columns));
    }
}

}  // namespace quarnel
