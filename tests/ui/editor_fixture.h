#pragma once
// A main window with scripted answers, a temporary program folder and fakes for the other ports.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "core/base/file_io.h"
#include "core/package/map_names.h"
#include "core/platform/settings.h"
#include "support/scripted_prompter.h"
#include "support/test_files.h"
#include "ui/shell/console_frame.h"
#include "ui/shell/main_window.h"

namespace quarnel::testing {

class FakeLauncher : public ProcessLauncher {
public:
    int Start(const std::string& program, const std::vector<std::string>& arguments, const std::string&,
              const EnvironmentEntries&) override {
        Program = program;
        Arguments = arguments;
        return 0;
    }
    std::string Program;
    std::vector<std::string> Arguments;
};

class FakeSound : public SoundPlayer {
public:
    void PlayLooped(const std::string& path) override { Playing.push_back(path); }
    void StopAll() override { Playing.clear(); }
    std::vector<std::string> Playing;
};

struct EditorWindowTest : ::testing::Test {
    Schemas schemas = ShippedSchemas();
    TempFolder programFolder;
    TempFolder gameFolder;
    TempFolder userFolder;  // Quarnel's configuration folder
    ScriptedPrompter prompter;
    MemorySettings settings;
    FakeLauncher launcher;
    FakeSound sound;
    TConsoleFrame console;
    std::unique_ptr<TForm2> window;

    // A window before start-up; `prefabs` is written beside the program unless empty.
    TForm2& Create(Features features = Features::Full, const std::string& prefabs = "Trees/Palm\n101\n") {
        // A game installation, so that start-up asks nothing about it.
        WriteWholeFile(gameFolder / "GIANTS.EXE", tByteList{});
        std::filesystem::create_directory(gameFolder / "bin");
        settings.Write(SettingsKey::Editor, "GiantsDir", gameFolder.Path().string() + "/");
        // The shipped data files, except prefabs.txt, which each test writes itself.
        for (const char* name : {"MapObj.txt", "Lighting.txt", "UserLighting.txt"}) {
            std::filesystem::copy_file(ProgramFolder() / name, programFolder / name);
        }
        if (!prefabs.empty()) {
            const tByteList bytes(prefabs.begin(), prefabs.end());
            WriteWholeFile(programFolder / "prefabs.txt", bytes);
        }
        auto state = std::make_unique<EditorState>(schemas, console, features);
        state->ProgramFolder = programFolder.Path();
        state->UserFolder = userFolder.Path();
        window = std::make_unique<TForm2>(std::move(state), EditorServices{prompter, settings, launcher, sound},
                                          console);
        return *window;
    }
    // A window after start-up, shown.
    TForm2& Start(Features features = Features::Full) {
        Create(features);
        if (IsLite(features)) prompter.AnswerMessage(DialogButton::Ok);  // no mod manager
        window->show();
        window->InitEdit();
        return *window;
    }
    // The menu entry of a command; it must be in this build configuration.
    QAction* Entry(CommandId id) {
        QAction* action = window->Action(id);
        EXPECT_NE(action, nullptr) << "no entry for command " << static_cast<int>(id);
        return action;
    }
    // Presses OK in the "New terrain" dialog once it is shown.
    static void AcceptNewTerrainDialog() {
        QTimer::singleShot(0, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New terrain"));
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("OK")) button->click();
            }
        });
    }
    // "New map..." of a singleplayer map named `name`, with the default new terrain.
    void CreateNewMap(const std::string& name) {
        prompter.AnswerMapNames([this, name](MapNamesModel& model) {
            model.MapName = name;
            model.SetChoice(MapTypeChoice::Singleplayer);
            return model.Ok(prompter);
        });
        AcceptNewTerrainDialog();
        Entry(CommandId::NewMap)->trigger();
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(prompter.AllAnswersUsed());
    }
};

}  // namespace quarnel::testing
