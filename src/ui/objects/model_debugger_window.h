#pragma once
// "Model debugger": the materials of an object type's real model, one row each, kept between loads.

#include <QWidget>

#include "core/objects/model_debugger.h"
#include "core/platform/prompter.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace quarnel {

class TModelDebugger : public QWidget {
public:
    TModelDebugger(tModelLibrary& library, Prompter& prompter, QWidget* parent = nullptr);
    void LoadClick();

    QLineEdit* IdField() const { return id_; }
    QCheckBox* ClearOnLoad() const { return clear_; }
    QTreeWidget* List() const { return list_; }

private:
    void ShowRows();

    tModelLibrary& library_;
    Prompter& prompter_;
    tModelDebugger debugger_;
    QLineEdit* id_;
    QCheckBox* clear_;
    QTreeWidget* list_;
};

}  // namespace quarnel
