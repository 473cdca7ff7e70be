#pragma once
// The left tool bar: one button per editing mode, then the "Size" and "Alpha" groups of the brushes.

#include <QToolBar>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/editor/edit_mode.h"

class QToolButton;

namespace quarnel {

class BrushToolBar;
class EditControl;
class SliderControl;

class ModeBar : public QToolBar {
public:
    ModeBar(tToolValues& tools, QWidget* parent);
    ~ModeBar() override;

    // A mode button was clicked; the editor decides whether the mode changes.
    std::function<void(tEditMode)> ModeClicked;
    // Checks the button of the mode.
    void ShowMode(tEditMode mode);
    QToolButton* Button(tEditMode mode) const { return buttons_.at(mode); }

private:
    std::map<tEditMode, QToolButton*> buttons_;
    // The controls' adapters go after the brush logic bound to them.
    std::vector<std::unique_ptr<EditControl>> fields_;
    std::vector<std::unique_ptr<SliderControl>> sliders_;
    std::unique_ptr<BrushToolBar> brushBar_;
};

}  // namespace quarnel
