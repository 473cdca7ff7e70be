/*
 * Builds the tool bar from kModes and ties two slider and field pairs to a BrushToolBar, which
 * works on the tool values passed in. A click travels out through ModeClicked, and the current
 * mode comes back in through ShowMode, so the bar itself decides nothing about modes.
 */
#include "ui/shell/mode_bar.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/terrain/brush_tool_bar.h"
#include "ui/platform/line_edit_control.h"
#include "ui/platform/slider_adapter.h"
#include "ui/shell/mode_info.h"
#include "ui/shell/panel_fields.h"

namespace quarnel {

ModeBar::ModeBar(tToolValues& tools, QWidget* parent) : QToolBar(QStringLiteral("Tools"), parent) {
    setMovable(false);
    setOrientation(Qt::Vertical);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (const ModeInfo& info : kModes) {
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(info.Button));
        button->setToolTip(QString::fromLatin1(info.Hint));
        button->setCheckable(true);
        button->setChecked(info.Mode == tEditMode::emCamera);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setMinimumWidth(72);
        group->addButton(button);
        const tEditMode mode = info.Mode;
        // Qt has already checked the button when this runs. If the editor refuses the mode,
        // ShowMode has to be called with the old one to put the mark back.
        connect(button, &QToolButton::clicked, this, [this, mode] {
            if (ModeClicked) ModeClicked(mode);
        });
        buttons_[mode] = button;
        addWidget(button);
    }
    addSeparator();
    // Slider and field get the same start value, so they agree before the brush logic is bound: 2
    // for Size, 100 for Alpha.
    const auto addGroup = [this](const QString& title, int maximum, int start) -> std::pair<QSlider*, QLineEdit*> {
        auto* box = new QGroupBox(title);
        auto* layout = new QVBoxLayout(box);
        auto* slider = new QSlider(Qt::Vertical);
        slider->setRange(0, maximum);
        slider->setValue(start);
        slider->setMinimumHeight(90);
        auto* field = NumberField(QString::number(start), box);
        layout->addWidget(slider, 0, Qt::AlignHCenter);
        layout->addWidget(field);
        addWidget(box);
        return {slider, field};
    };
    const auto [sizeSlider, sizeField] = addGroup(QStringLiteral("Size"), BrushToolBar::kSizeMaximum, 2);
    const auto [alphaSlider, alphaField] = addGroup(QStringLiteral("Alpha"), BrushToolBar::kAlphaMaximum, 100);
    // The adapters live on the heap, so these references stay valid when the vectors grow.
    auto& sizeControl = *sliders_.emplace_back(std::make_unique<SliderAdapter>(sizeSlider));
    auto& sizeText = *fields_.emplace_back(std::make_unique<LineEditControl>(sizeField));
    auto& alphaControl = *sliders_.emplace_back(std::make_unique<SliderAdapter>(alphaSlider));
    auto& alphaText = *fields_.emplace_back(std::make_unique<LineEditControl>(alphaField));
    brushBar_ = std::make_unique<BrushToolBar>(tools, sizeControl, sizeText, alphaControl, alphaText);
}

ModeBar::~ModeBar() = default;

// setChecked emits toggled but not clicked, so this does not call ModeClicked again. A mode
// outside kModes makes at() throw.
void ModeBar::ShowMode(tEditMode mode) { buttons_.at(mode)->setChecked(true); }

}  // namespace quarnel
