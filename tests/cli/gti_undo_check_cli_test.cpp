// quarnel-cli gti paint and gti reshape with --undo-check: the command runs as a step of the editor's
// history, is undone and redone, and writes the same terrain as without the check.

#include <gtest/gtest.h>

#include "core/base/file_io.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

using testing::RunCli;

struct UndoCheckCase {
    std::vector<std::string> Command;  // after IN OUT
    std::string Sub;                   // "paint" or "reshape"
};

class GtiUndoCheckCli : public ::testing::TestWithParam<UndoCheckCase> {};

TEST_P(GtiUndoCheckCli, PassesAndWritesWhatTheCommandWritesWithoutIt) {
    testing::TempFolder folder;
    const std::string in = (folder / "in.gti").string();
    ASSERT_EQ(RunCli({"gti", "new", in, "--width", "24", "--height", "20", "--shape", "circular"}).ExitCode, 0);
    // Some relief first, so that every command has something to change and to give back.
    ASSERT_EQ(RunCli({"gti", "paint", in, in, "--at", "8,8,15.5,11", "--height", "300", "--size", "4"}).ExitCode, 0);

    const std::string plain = (folder / "plain.gti").string();
    const std::string checked = (folder / "checked.gti").string();
    std::vector<std::string> args = {"gti", GetParam().Sub, in, plain};
    args.insert(args.end(), GetParam().Command.begin(), GetParam().Command.end());
    const auto without = RunCli(args);
    ASSERT_EQ(without.ExitCode, 0) << without.Err;
    args[3] = checked;
    args.push_back("--undo-check");
    const auto with = RunCli(args);
    ASSERT_EQ(with.ExitCode, 0) << with.Err;
    EXPECT_EQ(with.Out, without.Out);
    EXPECT_EQ(ReadWholeFile(checked), ReadWholeFile(plain));
    EXPECT_NE(ReadWholeFile(checked), ReadWholeFile(in));
}

INSTANTIATE_TEST_SUITE_P(
    PaintAndReshape, GtiUndoCheckCli,
    ::testing::Values(UndoCheckCase{{"--at", "3,3,10.5,7,11,7.2", "--height", "90", "--size", "3"}, "paint"},
                      UndoCheckCase{{"--at", "5,5", "--color", "10,200,30", "--size", "21", "--alpha", "40"}, "paint"},
                      UndoCheckCase{{"--at", "4.2,4.7,6,6", "--triangles", "triangle", "--remove", "--size", "2"}, "paint"},
                      UndoCheckCase{{"--at", "9,9", "--triangles", "fill", "--size", "5"}, "paint"},
                      UndoCheckCase{{"--crop", "1,2,3,4"}, "reshape"},
                      UndoCheckCase{{"--borders", "2,2,1,1", "--invisible"}, "reshape"},
                      UndoCheckCase{{"--stretch", "30"}, "reshape"},
                      UndoCheckCase{{"--fix-edges", "sea", "--all"}, "reshape"},
                      UndoCheckCase{{"--soften-edges"}, "reshape"},
                      UndoCheckCase{{"--parabolic"}, "reshape"},
                      UndoCheckCase{{"--relight"}, "reshape"}));

TEST(GtiUndoCheckCli, IsListedInTheHelpTexts) {
    EXPECT_NE(RunCli({"gti", "paint", "--help"}).Out.find("--undo-check"), std::string::npos);
    EXPECT_NE(RunCli({"gti", "reshape", "--help"}).Out.find("--undo-check"), std::string::npos);
}

}  // namespace
}  // namespace quarnel
