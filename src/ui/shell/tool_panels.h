#pragma once
// The panel below the view: the tool panel of the current editing mode (the camera mode has none).

#include <QWidget>
#include <map>

#include "core/editor/edit_mode.h"


namespace quarnel {

class ColorToolPanel;
class HeightToolPanel;
class TObjectPanel;

class ToolPanels : public QWidget {
public:
    explicit ToolPanels(tToolValues& tools);

    // Shows the panel of the mode only.
    void ShowMode(tEditMode mode);
    QWidget* Panel(tEditMode mode) const { return panels_.at(mode); }
    HeightToolPanel& Height() const { return *height_; }
    ColorToolPanel& Color() const { return *color_; }
    TObjectPanel& Object() const { return *object_; }

private:
    std::map<tEditMode, QWidget*> panels_;
    HeightToolPanel* height_;
    ColorToolPanel* color_;
    TObjectPanel* object_;
};

}  // namespace quarnel
