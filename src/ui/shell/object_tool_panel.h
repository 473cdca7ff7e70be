#pragma once
// The object mode's panel: type, position, angles, the common properties and "More.." for the special
// properties. Its controls come to life with object editing.

#include <QWidget>
#include <vector>

class QMenu;

namespace quarnel {

class ObjectToolPanel : public QWidget {
public:
    // "More.." pops up `specialProperties`.
    explicit ObjectToolPanel(QMenu* specialProperties);
    // No object is selected: only the type field can be used.
    void ShowNoSelection();

private:
    QWidget* typeField_ = nullptr;
    std::vector<QWidget*> controls_;
};

}  // namespace quarnel
