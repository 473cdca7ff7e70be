#pragma once
// The property panel at the bottom of the main window as object editing sees it: edit fields (bound to
// leaves through BindEdit), check boxes, labels and the special-property groups' controls. The Qt layer
// implements it over widgets; tests use fakes.

#include <memory>
#include <string_view>

#include "core/data/edit_control.h"
#include "core/objects/property_groups.h"

namespace quarnel {

enum class tPanelField { Type, X, Y, Z, Angle1, Angle2, Angle3, AIMode, TeamID, Scale };
inline constexpr int kPanelFieldCount = 10;

enum class tPanelCheck { Extend, AIMode, TeamID, Scale };
inline constexpr int kPanelCheckCount = 4;

// One group's label and edit fields, made when the group is shown and dropped when it is taken down.
class GroupControls {
public:
    virtual ~GroupControls() = default;
    virtual EditControl& Field(int index) = 0;
    // Control 0 is the label, 1 ... the fields.
    virtual int ControlWidth(int control) const = 0;
    // Places, shows and enables one control.
    virtual void PlaceControl(int control, tControlPlace place) = 0;
    // Hides every control; they stay made.
    virtual void Hide() = 0;
};

class ObjectPanelPort {
public:
    virtual ~ObjectPanelPort() = default;
    virtual EditControl& Field(tPanelField field) = 0;
    // Setting a check mark from here never counts as the user's click.
    virtual void SetCheck(tPanelCheck box, bool checked) = 0;
    virtual void SetCheckEnabled(tPanelCheck box, bool enabled) = 0;
    virtual void SetPositionLabel(std::string_view text) = 0;
    virtual void SetAngleLabelEnabled(bool enabled) = 0;
    virtual void SetMoreEnabled(bool enabled) = 0;
    virtual std::unique_ptr<GroupControls> CreateGroup(std::string_view label, int fieldCount, int fieldWidth) = 0;
};

}  // namespace quarnel
