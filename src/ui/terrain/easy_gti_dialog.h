#pragma once
// The list window of the imports: rows of files with "Load", "Cancel" and "Browse...".

#include <QDialog>

#include "core/platform/prompter.h"

class QTreeWidget;
class QPushButton;

namespace quarnel {

class TEasyGTIDialog : public QDialog {
    Q_OBJECT
public:
    explicit TEasyGTIDialog(const ListDialogRequest& request, QWidget* parent = nullptr);
    // What the user chose; valid after the dialog closed.
    ListDialogResult Result() const;

    QTreeWidget* List() const { return list_; }
    QPushButton* LoadButton() const { return load_; }
    QPushButton* BrowseButton() const { return browse_; }

private:
    void Finish(ListOutcome outcome);

    QTreeWidget* list_;
    QPushButton* load_;
    QPushButton* cancel_;
    QPushButton* browse_;
    ListOutcome outcome_ = ListOutcome::Cancel;
};

}  // namespace quarnel
