#pragma once
// The panel below the view: the tool panel of the current editing mode (the camera mode has none).

#include <QWidget>
#include <map>

#include "core/editor/edit_mode.h"

class QMenu;

namespace quarnel {

class ColorToolPanel;
class HeightToolPanel;
class ObjectToolPanel;

class ToolPanels : public QWidget {
public:
    ToolPanels(tToolValues& tools, QMenu* specialProperties);

    // Shows the panel of the mode only.
    void ShowMode(tEditMode mode);
    QWidget* Panel(tEditMode mode) const { return panels_.at(mode); }
    HeightToolPanel& Height() const { return *height_; }
    ColorToolPanel& Color() const { return *color_; }
    ObjectToolPanel& Object() const { return *object_; }

private:
    std::map<tEditMode, QWidget*> panels_;
    HeightToolPanel* height_;
    ColorToolPanel* color_;
    ObjectToolPanel* object_;
};

}  // namespace quarnel
