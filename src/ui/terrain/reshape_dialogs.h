#pragma once
// The reshaping dialogs without a picture: "Stretch / Offset" and "Fixing edges...".

#include <QDialog>

#include "core/platform/prompter.h"
#include "core/terrain/reshape.h"

class QLineEdit;
class QRadioButton;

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
