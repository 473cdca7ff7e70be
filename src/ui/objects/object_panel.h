#pragma once
// The object mode's property panel: type, position, angles, AIMode, TeamID, scale, "More.." and the
// special-property groups on the right. It holds no rules: the object editor binds and lays it out
// through ObjectPanelPort.

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "core/objects/object_panel_port.h"
#include "ui/platform/line_edit_control.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quarnel {

class TObjectPanel : public QWidget, public ObjectPanelPort {
public:
    TObjectPanel();
    ~TObjectPanel() override;

    // A click on a check box (its new check mark) and on "More..".
    std::function<void(tPanelCheck, bool)> CheckClicked;
    std::function<void()> MoreClicked;
    // A field's editing finished (Return, or the focus left it): the keystrokes so far are one step.
    std::function<void()> FieldLeft;

    EditControl& Field(tPanelField field) override;
    void SetCheck(tPanelCheck box, bool checked) override;
    void SetCheckEnabled(tPanelCheck box, bool enabled) override;
    void SetPositionLabel(std::string_view text) override;
    void SetAngleLabelEnabled(bool enabled) override;
    void SetMoreEnabled(bool enabled) override;
    std::unique_ptr<GroupControls> CreateGroup(std::string_view label, int fieldCount, int fieldWidth) override;

    QLineEdit* FieldWidget(tPanelField field) const;
    QCheckBox* CheckWidget(tPanelCheck box) const { return checks_[static_cast<std::size_t>(box)]; }
    QPushButton* MoreButton() const { return more_; }
    QLabel* PositionLabel() const { return position_; }

private:
    std::array<std::unique_ptr<LineEditControl>, kPanelFieldCount> fields_;
    std::array<QCheckBox*, kPanelCheckCount> checks_{};
    QLabel* position_ = nullptr;
    QLabel* angle_ = nullptr;
    QPushButton* more_ = nullptr;
};

}  // namespace quarnel
