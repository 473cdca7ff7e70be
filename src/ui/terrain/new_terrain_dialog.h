#pragma once
// "New terrain": the size and outline of a fresh terrain grid.

#include <QDialog>

#include "core/platform/prompter.h"
#include "core/terrain/reshape.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarnel {

class TNewMapDialog : public QDialog {
    Q_OBJECT
public:
    TNewMapDialog(Prompter& prompter, QWidget* parent = nullptr);

    // Valid after the dialog closed with OK.
    NewTerrainSize Size() const { return size_; }
    tTerrainShape Shape() const;

    QLineEdit* WidthField() const { return width_; }
    QLineEdit* HeightField() const { return height_; }
    QRadioButton* ShapeButton(tTerrainShape shape) const;
    QPushButton* HelpButton() const { return help_; }
    void OkClick();

private:
    Prompter& prompter_;
    QRadioButton* shapes_[3];
    QLineEdit* width_;
    QLineEdit* height_;
    QPushButton* help_;
    NewTerrainSize size_;
};

}  // namespace quarnel
