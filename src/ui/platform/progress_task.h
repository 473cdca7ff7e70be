#pragma once
// Long work off the window's thread: the windows stay drawn, a progress dialog shows after half a second
// and, being application-modal, keeps every other window from taking input until the work is done.

#include <QString>
#include <functional>

class QWidget;

namespace quarnel {

// Runs `work` on a worker thread and returns when it is done; its exception is thrown again here. Until
// half a second has passed no events are handled at all, so nothing can change meanwhile either.
void RunWithProgress(QWidget* parent, const QString& caption, const std::function<void()>& work);

}  // namespace quarnel
