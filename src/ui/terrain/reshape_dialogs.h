#pragma once
// The reshaping dialogs: "Stretch / Offset", "Crop", the add-borders dialog and "Fixing edges...".

#include <QDialog>

#include "core/platform/prompter.h"
#include "core/terrain/reshape.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace quarnel {

class TStretchDialog : public QDialog {
    Q_OBJECT
public:
    TStretchDialog(const TMap& map, Prompter& prompter, QWidget* parent = nullptr);
    // Valid after the dialog closed with OK.
    StretchValues Values() const { return values_; }
    QLineEdit* Field(int index) const { return fields_[index]; }
    void CenterClick();
    void OkClick();

private:
    StretchFields Texts() const;

    const TMap& map_;
    Prompter& prompter_;
    QLineEdit* fields_[3];
    StretchValues values_;
};

// "Crop" (with a picture of the grid) and the add-borders dialog: four edge fields and the two size lines.
class TEdgesDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Crop, AddBorders };
    TEdgesDialog(Kind kind, const TMap& map, Prompter& prompter, QWidget* parent = nullptr);
    // Valid after the dialog closed with OK.
    EdgeAmounts Amounts() const { return amounts_; }
    bool SolidBorder() const;
    // Top, Left, Right, Bottom.
    QLineEdit* Field(int index) const { return fields_[index]; }
    QLabel* NewSizeLabel() const { return newSize_; }
    // "Crop" only: the picture of the grid.
    QLabel* Picture() const { return picture_; }
    void OkClick();

private:
    EdgeFields Texts() const;
    void FieldsChanged();

    Kind kind_;
    const TMap& map_;
    Prompter& prompter_;
    QLineEdit* fields_[4];
    static constexpr int kCropMargin = 8;
    QLabel* picture_ = nullptr;
    QScrollArea* pictureArea_ = nullptr;
    QLabel* newSize_;
    QRadioButton* solid_ = nullptr;
    EdgeAmounts amounts_;
};

class TFixEdgesDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFixEdgesDlg(QWidget* parent = nullptr);
    tClampLevel Level() const;
    tClampEdges Edges() const;
    QRadioButton* LevelButton(tClampLevel level) const { return levels_[static_cast<int>(level)]; }
    QRadioButton* EdgesButton(tClampEdges edges) const { return edges_[static_cast<int>(edges)]; }

private:
    QRadioButton* levels_[2];
    QRadioButton* edges_[2];
};

}  // namespace quarnel
