/*
 * Builds a row per colour channel and a swatch, and binds them to a ColorPanel. Presses on a strip
 * or the swatch go to that logic, which is given ShowColor as its callback. The colour itself
 * lives in the shared tool values, from which ShowColor repaints the strips and the swatch.
 */
#include "ui/shell/color_tool_panel.h"

#include <QGridLayout>
#include <QLabel>

#include "core/terrain/color_panel.h"
#include "core/terrain/color_value.h"
#include "ui/platform/color_choice.h"
#include "ui/platform/line_edit_control.h"
#include "ui/platform/press_frame.h"
#include "ui/shell/panel_fields.h"

namespace quarnel {

ColorToolPanel::ColorToolPanel(tToolValues& tools) : tools_(tools) {
    auto* layout = new QGridLayout(this);
    const char* channels[] = {"Red", "Green", "Blue"};
    std::array<EditControl*, 3> channelFields{};
    for (int i = 0; i < 3; ++i) {
        strips_[i] = new PressFrame;
        strips_[i]->setFixedSize(ColorPanel::kStripWidth, ColorPanel::kStripHeight);
        layout->addWidget(strips_[i], i, 0);
        layout->addWidget(new QLabel(QString::fromLatin1(channels[i])), i, 2);
        QLineEdit* field = NumberField(QStringLiteral("0"), this);
        layout->addWidget(field, i, 3);
        // The adapters live on the heap, so the pointers kept in channelFields stay valid when the
        // vector grows.
        channelFields[i] = fields_.emplace_back(std::make_unique<LineEditControl>(field)).get();
    }
    swatch_ = new PressFrame;
    swatch_->setFixedSize(64, 64);
    layout->addWidget(swatch_, 0, 1, 3, 1);
    logic_ = std::make_unique<ColorPanel>(tools_, *channelFields[0], *channelFields[1], *channelFields[2],
                                          [this] { ShowColor(); });
    ShowColor();
    // The press handlers use logic_, so they are set only once it exists.
    for (int i = 0; i < 3; ++i) strips_[i]->Pressed = [this, i](int x, int) { logic_->StripPressed(i, x); };
    swatch_->Pressed = [this](int, int) {
        // An empty result leaves the brush colour as it was.
        if (const auto chosen = ChooseColorValue(this, tools_.BrushColor)) logic_->SetBrushColor(*chosen);
    };
}

// Defined here because destroying the unique_ptr members needs the complete types, which the
// header only forward declares.
ColorToolPanel::~ColorToolPanel() = default;

void ColorToolPanel::ShowColor() {
    const std::uint32_t color = tools_.BrushColor;
    const auto css = [](std::uint32_t c) { return ToQColor(c).name(); };
    PaintBackground(swatch_, css(color));
    for (int i = 0; i < 3; ++i) {
        // For a brush of red 200, green 100, blue 50, the green strip runs from (200, 0, 50) to
        // (200, 255, 50).
        PaintBackground(strips_[i], QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2)")
                                        .arg(css(WithColorChannel(color, i, 0)), css(WithColorChannel(color, i, 255))));
    }
}

}  // namespace quarnel
