#pragma once
// "Go to location": three fields for the eye position, checked when OK is pressed.

#include <QDialog>

#include "core/platform/prompter.h"
#include "core/view/camera.h"

class QLineEdit;

namespace quarnel {

class TGoToLocationDlg : public QDialog {
    Q_OBJECT
public:
    TGoToLocationDlg(tCamera& camera, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* Field(int axis) const { return fields_[axis]; }

    // OK: moves the eye and closes when all three fields hold numbers, else the box and the dialog stays.
    void OkClick();

private:
    tCamera& camera_;
    Prompter& prompter_;
    QLineEdit* fields_[3] = {};
};

}  // namespace quarnel
