/*
 * Shows the rows of a request as a flat list and reports the user's choice. Every button and a
 * double click go through Finish, which stores the outcome before closing; Result then combines it
 * with the selected row.
 */
#include "ui/terrain/easy_gti_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/platform/qt_text.h"

namespace quarnel {

TEasyGTIDialog::TEasyGTIDialog(const ListDialogRequest& request, QWidget* parent) : QDialog(parent) {
    setWindowTitle(ToQt(request.Caption));
    resize(520, 400);
    list_ = new QTreeWidget;
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList columns;
    for (const std::string& column : request.Columns) columns << ToQt(column);
    list_->setHeaderLabels(columns);
    for (const auto& row : request.Rows) {
        QStringList cells;
        for (const std::string& cell : row) cells << ToQt(cell);
        list_->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    load_ = new QPushButton(QStringLiteral("Load"));
    load_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    browse_ = new QPushButton(QStringLiteral("Browse..."));
    connect(load_, &QPushButton::clicked, this, [this] { Finish(ListOutcome::Load); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Finish(ListOutcome::Cancel); });
    connect(browse_, &QPushButton::clicked, this, [this] { Finish(ListOutcome::Browse); });
    // A double click on a row counts as pressing "Load".
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Finish(ListOutcome::Load); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browse_);
    buttons->addStretch(1);
    buttons->addWidget(load_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
}

// Browse closes with accept() just as Load does, so the caller has to read the outcome and cannot
// rely on the dialog's return code.
void TEasyGTIDialog::Finish(ListOutcome outcome) {
    outcome_ = outcome;
    if (outcome == ListOutcome::Cancel) {
        reject();
    } else {
        accept();
    }
}

ListDialogResult TEasyGTIDialog::Result() const {
    ListDialogResult result;
    result.Outcome = outcome_;
    // An item can be current without being selected, so both are tested; otherwise Row keeps its
    // default. The index matches request.Rows because the items were added in that order and the
    // list is not sorted.
    if (QTreeWidgetItem* item = list_->currentItem(); item && item->isSelected()) {
        result.Row = static_cast<std::size_t>(list_->indexOfTopLevelItem(item));
    }
    return result;
}

}  // namespace quarnel
