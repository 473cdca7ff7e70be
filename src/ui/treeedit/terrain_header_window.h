#pragma once
// The window that lists the raw values of the terrain header.

#include <QWidget>

#include "ui/treeedit/true_value_list_editor.h"

class QScrollArea;

namespace quarnel {

class TForm4 : public QWidget {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
    TTrueValueListEditor& ValueList() { return values_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* scroll_;
    QWidget* panel_;
    TTrueValueListEditor values_;
};

}  // namespace quarnel
