// A Linux user with the game and the mod manager in a Wine prefix: the editor finds both without
// --game-dir and "Save && launch map (GMM)" starts the launcher with the prefix and a Windows path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/game/wine_settings.h"
#include "editor_fixture.h"
#include "support/fake_wine_prefix.h"
#include "ui/platform/qt_process_launcher.h"

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in one piece. A file that can't be opened yields an empty string and no
// error, so callers should check that it exists first.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The editor's Wine-backed settings with a real launcher, and a launcher script that records its
// arguments and its WINEPREFIX.
struct WineEditor : ::testing::Test {
    // Declaration order matters: `settings` is built on `own` and `console`, and `record` is a
    // path inside `maps`, so each has to come after what it uses.
    Schemas schemas = ShippedSchemas();
    FakeWinePrefix wine;
    TempFolder programFolder;
    TempFolder maps;
    ScriptedPrompter prompter;
    MemorySettings own;
    TConsoleFrame console;
    WineSettings settings{own, {"", ""}, console};
    QtProcessLauncher launcher;
    FakeSound sound;
    std::unique_ptr<TForm2> window;
    fs::path record = maps / "launch.txt";

    void SetUp() override {
        const fs::path script = maps / "fake-wine.sh";
        // The script writes to a ".part" file and renames it when finished. The test waits for the
        // record to exist, and the rename keeps it from reading a half-written one. Arguments are
        // printed one to a line, which shows where each begins and ends.
        PutText(script, "#!/bin/sh\n{ printf 'WINEPREFIX=%s\\n' \"$WINEPREFIX\"; printf '%s\\n' \"$@\"; } > \"" +
                            record.string() + ".part\" && mv \"" + record.string() + ".part\" \"" + record.string() +
                            "\"\n");
        fs::permissions(script, fs::perms::owner_all);
        // Both settings have to be in place before the window is created and InitEdit() runs, as
        // the game is expected to be found by the end of SetUp.
        own.Write(SettingsKey::Editor, "WinePrefix", wine.prefix.string());
        own.Write(SettingsKey::Editor, "Launcher", script.string());
        for (const char* name : {"MapObj.txt", "Lighting.txt", "UserLighting.txt", "prefabs.txt"}) {
            // The editor gets copies in a temporary program folder, so anything it writes there
            // leaves the originals alone.
            fs::copy_file(ProgramFolder() / name, programFolder / name);
        }
        auto state = std::make_unique<EditorState>(schemas, console, Features::Full);
        state->ProgramFolder = programFolder.Path();
        window = std::make_unique<TForm2>(std::move(state), EditorServices{prompter, settings, launcher, sound}, console);
        window->show();
        window->InitEdit();
    }
    void TearDown() override {
        // The window goes first, so that questions asked while it closes still count before the
        // check for unused answers.
        window.reset();
        EXPECT_TRUE(prompter.AllAnswersUsed());
    }
};

TEST_F(WineEditor, FindsTheGameAndStartsTheModManagerWithThePrefixAndAWindowsPath) {
    // The editor keeps the game folder with a trailing slash, so the expected path needs one too.
    const std::string gameFolder = wine.Drive("Games/Giants").string() + "/";
    EXPECT_EQ(window->State().Files.Game.GameFolder, gameFolder) << "found without --game-dir";
    EXPECT_EQ(own.Read(SettingsKey::Editor, "GiantsDir"), gameFolder);
    EXPECT_NE(window->State().Files.Game.FindInIndex("ISLAND.GTI"), nullptr) << "its archives are indexed";

    // The answers to the dialogs are queued up front, because trigger() runs the command and its
    // dialogs before it returns.
    prompter.AnswerMapNames([this](MapNamesModel& model) {
        model.MapName = "wine";
        model.SetChoice(MapTypeChoice::Singleplayer);
        return model.Ok(prompter);
    });
    EditorWindowTest::AcceptNewTerrainDialog();
    window->Action(CommandId::NewMap)->trigger();
    // canonical() needs an existing path, so it is applied to the folder and the name is appended.
    // Resolving links matters because the path is compared as text below. The space in the name
    // checks that the path arrives as one argument.
    const fs::path package = fs::canonical(maps.Path()) / "my map.gck";
    prompter.AnswerSave(package.string());
    window->Action(CommandId::SaveAndLaunch)->trigger();
    ASSERT_TRUE(fs::exists(package));

    // The launcher runs as a separate process, so the record is polled for up to ten seconds.
    QElapsedTimer timer;
    timer.start();
    while (!fs::exists(record) && timer.elapsed() < 10000) QThread::msleep(20);
    ASSERT_TRUE(fs::exists(record)) << "the launcher script did not run";
    // Wine's Z: drive stands for the Linux root, so /tmp/x/my map.gck becomes Z:\tmp\x\my map.gck.
    // Iterating over an absolute path yields "/" first, which is skipped because "Z:" already
    // covers it.
    std::string windowsPath = "Z:";
    for (const auto& part : package) {
        if (part != "/") windowsPath += "\\" + part.string();
    }
    // The first argument, the program to run, stays a Linux path; only the map is passed in
    // Windows form.
    EXPECT_EQ(ReadText(record), "WINEPREFIX=" + wine.prefix.string() + "\n" + wine.Drive("GMM").string() +
                                    "/GiantsModManager.exe\n-nogamespy\n-gmm_autohost\n-gmm_selectgck\n" +
                                    windowsPath + "\n");
}

}  // namespace
}  // namespace quarnel::testing
