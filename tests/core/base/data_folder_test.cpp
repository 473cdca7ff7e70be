/*
 * Follows DataFolder's choice as w.dtd appears in one place after another. The steps build on each
 * other: first no file exists, then only the share folder has one, then both do, so their order
 * must stay.
 */
#include "core/base/data_folder.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

namespace quarnel {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, IsBesideTheProgramFirstThenTheInstallPrefixsShareFolder) {
    testing::TempFolder root;
    const fs::path bin = root / "bin";
    const fs::path share = root / "share" / "quarnel";
    fs::create_directories(bin);
    EXPECT_EQ(DataFolder(bin), bin) << "nothing anywhere: the program's folder, where a missing file is reported";
    testing::WriteFileCreatingFolders(share / "w.dtd", {});
    EXPECT_EQ(DataFolder(bin), share);
    testing::WriteFileCreatingFolders(bin / "w.dtd", {});
    EXPECT_EQ(DataFolder(bin), bin) << "a build tree's own data files win";
}

}  // namespace
}  // namespace quarnel
