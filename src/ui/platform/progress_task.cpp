/*
 * Runs the work on a second thread while the calling thread polls the done flag, at first by
 * sleeping, then by pumping events behind a busy dialog. It must be called from the GUI thread,
 * since it creates a widget.
 */
#include "ui/platform/progress_task.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace quarnel {

void RunWithProgress(QWidget* parent, const QString& caption, const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::jthread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Set last, after any exception is stored, so a true flag means the work is over.
        done = true;
    });
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!done) {
        // The range 0 to 0 shows a busy bar without a percentage.
        QProgressDialog dialog(caption, QString(), 0, 0, parent);
        dialog.setWindowTitle(QCoreApplication::applicationName());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setCancelButton(nullptr);
        dialog.setMinimumDuration(0);
        dialog.show();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    worker.join();
    // Read only after the join, when the worker can no longer write it.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace quarnel
