/*
 * Builds the dialog's three fields and passes their text to GoToLocation, which decides whether OK
 * may close it. Cancel goes straight to reject and leaves the camera alone.
 */
#include "ui/view/go_to_location_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

#include "core/view/go_to_location.h"
#include "ui/platform/qt_text.h"

namespace quarnel {

TGoToLocationDlg::TGoToLocationDlg(tCamera& camera, Prompter& prompter, QWidget* parent)
    : QDialog(parent), camera_(camera), prompter_(prompter) {
    setWindowTitle(ToQt(kGoToLocationTitle));
    setModal(true);
    auto* form = new QFormLayout(this);
    const std::string_view labels[] = {kGoToLocationXLabel, kGoToLocationYLabel, kGoToLocationZLabel};
    for (int i = 0; i < 3; ++i) {
        // The fields are children of the dialog, so Qt deletes them with it. Their initial text is
        // set only here, so a dialog shown again keeps what was typed.
        fields_[i] = new QLineEdit(ToQt(kGoToLocationInitialText), this);
        form->addRow(ToQt(labels[i]), fields_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TGoToLocationDlg::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TGoToLocationDlg::OkClick() {
    if (GoToLocation(camera_, FromQt(fields_[0]->text()), FromQt(fields_[1]->text()), FromQt(fields_[2]->text()),
                     prompter_)) {
        // Accepting only on success lets the code that opened the dialog take Accepted as its cue
        // to redraw.
        accept();
    }
}

}  // namespace quarnel
