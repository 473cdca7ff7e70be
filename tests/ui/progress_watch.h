#pragma once
// What a progress dialog showed during long work: a timer that looks at the modal window once, after the
// dialog's half second, while the work still runs.

#include <QApplication>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

namespace quarnel::testing {

struct ProgressWatch {
    QString Text;         // the dialog's text; empty when none was shown
    bool Modal = false;   // application-modal: no other window takes input meanwhile

    explicit ProgressWatch(int afterMilliseconds) {
        QTimer::singleShot(afterMilliseconds, [this] {
            if (auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                Text = dialog->labelText();
                Modal = dialog->windowModality() == Qt::ApplicationModal;
            }
        });
    }
    ProgressWatch(const ProgressWatch&) = delete;
    ProgressWatch& operator=(const ProgressWatch&) = delete;
};

}  // namespace quarnel::testing
