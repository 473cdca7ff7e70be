#pragma once
// "Object list": a panel beside the view with the five fixed entries of its tree.

#include <QWidget>

class QTreeWidget;

namespace quarnel {

class TObjectListPanel : public QWidget {
public:
    explicit TObjectListPanel(QWidget* parent = nullptr);
    QTreeWidget* Tree() const { return tree_; }

private:
    QTreeWidget* tree_;
};

}  // namespace quarnel
