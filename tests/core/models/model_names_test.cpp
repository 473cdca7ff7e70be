/*
 * Checks the text table that gives models to rows of the include table. The first test hands text
 * straight to ReadModelNames, the second goes through LoadModelNames with real files in two
 * temporary folders. In both, results are looked up with Find and errors gathered in a
 * RecordingSink. A bad line is reported and skipped, and the good lines around it still count.
 */
#include "core/models/model_names.h"

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

TEST(ModelNames, FillsOnlyRowsOfTheIncludeTableThatHaveNoModel) {
    tModelNames names;
    RecordingSink sink;
    // The heading and the blank line give no message but are counted, which is why the first bad
    // line is number 5.
    ReadModelNames("# type include-file model\n"
                   "21 XX_MECC_FLICK mc_flick (_..3)\n"
                   "\t22   xx_mecclev1\tmc_gun  \r\n"
                   "\n"
                   "679 xx_markers other\n"
                   "21 xx_nowhere m\n"
                   "21 xx_mecclev1\n"
                   "twenty-one xx_mecclev1 m\n",
                   "ModelNames.txt", names, sink);
    // The model text runs to the end of its line, inner space included, while trailing blanks and
    // a carriage return are cut.
    EXPECT_EQ(names.Find(21, "xx_mecc_flick"), "mc_flick (_..3)");
    EXPECT_EQ(names.Find(22, "XX_MECCLEV1"), "mc_gun");
    EXPECT_EQ(names.Find(679, "xx_markers"), "") << "a built-in model is never changed";
    EXPECT_EQ(names.Find(21, "xx_mecclev1"), "");
    EXPECT_EQ(sink.Messages,
              (std::vector<std::string>{
                  "Error: ModelNames.txt line 5: object type 679 in xx_markers already has the model marker",
                  "Error: ModelNames.txt line 6: object type 21 has no include file xx_nowhere",
                  "Error: ModelNames.txt line 7: not \"TYPE INCLUDEFILE MODELSPEC\": 21 xx_mecclev1",
                  "Error: ModelNames.txt line 8: not \"TYPE INCLUDEFILE MODELSPEC\": twenty-one xx_mecclev1 m",
              }));
}

TEST(ModelNames, LoadsTheDataFolderThenTheUsersFolderWhoseLinesWin) {
    testing::TempFolder data;
    testing::TempFolder user;
    RecordingSink sink;
    EXPECT_TRUE(LoadModelNames(data.Path(), user.Path(), sink).Empty()) << "both files are optional";
    EXPECT_TRUE(sink.Messages.empty());

    const std::string shipped = "21 xx_mecc_flick shipped\n22 xx_mecc_flick shipped\n";
    // The user's file names only type 22, so type 21 must keep the shipped model: the files merge
    // row by row.
    const std::string own = "22 xx_mecc_flick mine\n";
    WriteWholeFile(data / "ModelNames.txt", tByteList(shipped.begin(), shipped.end()));
    WriteWholeFile(user / "ModelNames.txt", tByteList(own.begin(), own.end()));
    const tModelNames names = LoadModelNames(data.Path(), user.Path(), sink);
    EXPECT_EQ(names.Find(21, "xx_mecc_flick"), "shipped");
    EXPECT_EQ(names.Find(22, "xx_mecc_flick"), "mine");
    EXPECT_TRUE(sink.Messages.empty());

    std::filesystem::remove(user / "ModelNames.txt");
    // A folder of that name exists but cannot be read as a file, which separates an absent file,
    // passed over silently, from an unreadable one.
    std::filesystem::create_directory(user / "ModelNames.txt");
    LoadModelNames(data.Path(), user.Path(), sink);
    ASSERT_EQ(sink.Messages.size(), 1u);
    EXPECT_EQ(sink.Messages[0].rfind("Error: Cannot open file", 0), 0u) << sink.Messages[0];
}

}  // namespace
}  // namespace quarnel
