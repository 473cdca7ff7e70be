// Long work on a worker thread: its result and its failure come back, quick work handles no events at
// all, and work beyond half a second shows an application-modal progress dialog meanwhile.
#include "ui/platform/progress_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <stdexcept>
#include <thread>

#include "progress_watch.h"

namespace quarnel {
namespace {

TEST(RunWithProgress, HandsBackTheResultAndTheFailure) {
    int result = 0;
    RunWithProgress(nullptr, "Working", [&] { result = 42; });
    EXPECT_EQ(result, 42);
    EXPECT_THROW(RunWithProgress(nullptr, "Working", [] { throw std::runtime_error("disk full"); }), std::runtime_error);
}

TEST(RunWithProgress, QuickWorkHandlesNoEventsWhileLongWorkShowsAModalDialog) {
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    RunWithProgress(nullptr, "Quick", [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    EXPECT_FALSE(handled);
    QCoreApplication::processEvents();
    EXPECT_TRUE(handled);

    const testing::ProgressWatch progress(300);
    RunWithProgress(nullptr, "Saving map...", [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); });
    EXPECT_EQ(progress.Text, QStringLiteral("Saving map..."));
    EXPECT_TRUE(progress.Modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace quarnel
