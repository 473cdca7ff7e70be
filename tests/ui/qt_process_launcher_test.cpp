// Starting programs: 0 when the program runs, else the system's error number for why it did not.
#include "ui/platform/qt_process_launcher.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

TEST(QtProcessLauncher, GivesZeroForAStartedProgramAndTheErrorNumberOtherwise) {
    testing::TempFolder folder;
    WriteWholeFile(folder / "plain.txt", tByteList{'x'});
    QtProcessLauncher launcher;
    EXPECT_EQ(launcher.Start("true", {"-nogamespy", "file name with spaces.gck"}), 0);
    EXPECT_EQ(launcher.Start((folder / "missing").string(), {}), ENOENT);
    EXPECT_EQ(launcher.Start("no-such-program-anywhere", {}), ENOENT);
    EXPECT_EQ(launcher.Start((folder / "plain.txt").string(), {}), EACCES);
}

}  // namespace
}  // namespace quarnel
