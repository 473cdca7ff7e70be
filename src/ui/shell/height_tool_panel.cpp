/*
 * Lays out three number fields and a slider in one row, wraps each in an adapter and hands the
 * adapters to HeightPanel. After construction the widget only owns these parts; their behaviour
 * lies in the panel logic.
 */
#include "ui/shell/height_tool_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "core/terrain/height_panel.h"
#include "ui/platform/line_edit_control.h"
#include "ui/platform/slider_adapter.h"
#include "ui/shell/panel_fields.h"

namespace quarnel {

HeightToolPanel::HeightToolPanel(tToolValues& tools) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Minimum height")));
    QLineEdit* minimum = NumberField(QStringLiteral("-40"), this);
    layout->addWidget(minimum);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, HeightPanel::kSliderMaximum);
    slider->setValue(0);
    // The fields take their room first; a narrow window must still leave a slider to drag.
    slider->setMinimumWidth(kMinimumSliderWidth);
    layout->addWidget(slider, 1);
    layout->addWidget(new QLabel(QStringLiteral("Maximum height")));
    QLineEdit* maximum = NumberField(QStringLiteral("1000"), this);
    layout->addWidget(maximum);
    layout->addWidget(new QLabel(QStringLiteral("Current height")));
    QLineEdit* current = NumberField(QStringLiteral("-40"), this);
    layout->addWidget(current);
    // The references point to heap objects, not to vector slots, so they survive the vector's
    // growth.
    auto& minimumText = *fields_.emplace_back(std::make_unique<LineEditControl>(minimum));
    auto& maximumText = *fields_.emplace_back(std::make_unique<LineEditControl>(maximum));
    auto& currentText = *fields_.emplace_back(std::make_unique<LineEditControl>(current));
    // The adapter connects to the slider only now, so setting the range and start value above
    // raises no change through it.
    slider_ = std::make_unique<SliderAdapter>(slider);
    logic_ = std::make_unique<HeightPanel>(tools, minimumText, maximumText, currentText, *slider_);
}

// Defined here, where the types behind the unique_ptr members are complete.
HeightToolPanel::~HeightToolPanel() = default;

}  // namespace quarnel
