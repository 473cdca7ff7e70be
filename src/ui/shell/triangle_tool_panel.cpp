/*
 * Offers the triangle tools as mutually exclusive buttons and writes the chosen one straight into
 * the shared tool values, which must outlive the panel.
 */
#include "ui/shell/triangle_tool_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>
#include <utility>

namespace quarnel {

TriangleToolPanel::TriangleToolPanel(tToolValues& tools) {
    auto* layout = new QHBoxLayout(this);
    auto* group = new QButtonGroup(this);
    const std::pair<const char*, tTriangleTool> kinds[] = {
        {"Triangles", tTriangleTool::Triangle},
        {"Tiling", tTriangleTool::Tiling},
        {"Smoothing", tTriangleTool::Smoothing},
        {"Fill", tTriangleTool::Fill},
    };
    for (const auto& [caption, kind] : kinds) {
        auto* tool = new QToolButton;
        tool->setText(QString::fromLatin1(caption));
        tool->setToolTip(QString::fromLatin1(TriangleToolHint(kind)));
        tool->setCheckable(true);
        group->addButton(tool);
        layout->addWidget(tool);
        // A change of tool toggles two buttons, the released one too; the test lets just the
        // pressed one write.
        connect(tool, &QToolButton::toggled, this, [&tools, kind = kind](bool down) {
            if (down) tools.TriangleTool = kind;
        });
    }
    // Done after the connections, so this first check also stores Triangle in the tool values.
    group->buttons().front()->setChecked(true);
    layout->addStretch(1);
}

}  // namespace quarnel
