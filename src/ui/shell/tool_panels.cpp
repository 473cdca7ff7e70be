/*
 * Puts the four tool panels side by side in one row and keeps them in a map by mode, so that
 * switching modes is a matter of visibility and no panel is rebuilt.
 */
#include "ui/shell/tool_panels.h"

#include <QHBoxLayout>

#include "ui/objects/object_panel.h"
#include "ui/shell/color_tool_panel.h"
#include "ui/shell/height_tool_panel.h"
#include "ui/shell/triangle_tool_panel.h"

namespace quarnel {

ToolPanels::ToolPanels(tToolValues& tools)
    : height_(new HeightToolPanel(tools)),
      color_(new ColorToolPanel(tools)),
      object_(new TObjectPanel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    panels_[tEditMode::emHeight] = height_;
    panels_[tEditMode::emLight] = color_;
    panels_[tEditMode::emTriangle] = new TriangleToolPanel(tools);
    panels_[tEditMode::emObject] = object_;
    // All start hidden; nothing appears until ShowMode is called.
    for (const auto& [mode, panel] : panels_) {
        row->addWidget(panel, 1);
        panel->hide();
    }
}

void ToolPanels::ShowMode(tEditMode mode) {
    // The camera mode has no entry, so it hides every panel.
    for (const auto& [shown, panel] : panels_) panel->setVisible(shown == mode);
}

}  // namespace quarnel
