/*
 * Fills a narrow panel with a tree of five fixed top-level entries without children or header;
 * nothing here fills them or reacts to a selection, and Tree gives access to the widget.
 */
#include "ui/objects/object_list_panel.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarnel {

TObjectListPanel::TObjectListPanel(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget;
    tree_->setHeaderHidden(true);
    for (const char* entry : {"Vimp herds", "Marker paths", "Spline paths", "Bases & spawn points", "Other objects"}) {
        tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(entry)}));
    }
    column->addWidget(tree_);
    setMinimumWidth(180);
}

}  // namespace quarnel
