// The editor program itself, started on a virtual display with a package on its command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/base/file_io.h"
#include "core/editor/package_save.h"
#include "core/terrain/default_terrain.h"
#include "support/test_files.h"

namespace quarnel {
namespace {

// The shell's exit status tells whether the program is on the path, and its output is thrown away.
// The name goes into the command unquoted, so it must be a single plain word.
bool Installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Inside single quotes the shell leaves spaces, dollar signs and double quotes alone, which the
// script below relies on. The text itself must not contain a single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(EditorProgram, ShowsThePackagePathInItsCaptionAfterOpeningItFromTheCommandLine) {
    if (!Installed("xvfb-run") || !Installed("xwininfo")) GTEST_SKIP() << "needs xvfb-run and xwininfo";
    testing::TempFolder folder;
    const Schemas schemas = testing::ShippedSchemas();
    RecordingSink sink;
    EditorState state(schemas, sink);
    SetDefaultTerrain(state.Session.Terrain, state.Session.TerrainHeader);
    state.Session.Document.IsOpen = true;
    state.Session.Document.MapType = 0;
    state.Session.Document.ObjectsFileName = "w_fixture.bin";
    const auto package = folder / "fixture.gck";
    WriteWholeFile(package, BuildPackage(state));
    std::filesystem::create_directories(folder / "Giants" / "bin");
    // An empty file is enough here, as the program is started only to open the package, not the
    // game.
    WriteWholeFile(folder / "Giants" / "Giants.exe", tByteList{});

    const std::string caption = "Quarnel 5.4 - " + package.string();
    // The words after the script become $0 to $3: program, package, game folder and caption. The
    // loop looks for the caption up to 100 times, 0.1 seconds apart, so it waits at least ten
    // seconds before failing. On failure the window tree goes to the error output. grep -F keeps
    // the dots in the caption literal.
    const std::string script =
        "\"$0\" \"$1\" --game-dir \"$2\" & p=$!; "
        "for i in $(seq 1 100); do if xwininfo -root -tree | grep -F -q \"$3\"; then kill $p; exit 0; fi; sleep 0.1; done; "
        "xwininfo -root -tree >&2; kill $p; exit 1";
    // The X keyboard library reads past a string end that it owns; sanitizer builds must not stop on it.
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:strict_string_checks=0:detect_leaks=0\" "
                                "QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=" + Quoted((folder / "config").string()) +
                                " xvfb-run -a -s '-screen 0 1024x768x24' sh -c " + Quoted(script) + " " +
                                Quoted((testing::ProgramFolder() / "quarnel").string()) + " " +
                                Quoted(package.string()) + " " + Quoted((folder / "Giants").string()) + " " +
                                Quoted(caption);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(EditorProgram, RefusesAGameFolderWithoutGiantsExe) {
    testing::TempFolder folder;
    // The offscreen platform needs no display, so this test runs even where the one above is
    // skipped.
    const std::string command = "QT_QPA_PLATFORM=offscreen " +
                                Quoted((testing::ProgramFolder() / "quarnel").string()) + " --game-dir " +
                                Quoted(folder.Path().string()) + " 2>/dev/null";
    const int status = std::system(command.c_str());
    // system returns a wait status, not an exit code. The code can be taken out only after a
    // normal exit has been confirmed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace quarnel
