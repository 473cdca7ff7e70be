/*
 * Starts the program in a fixed order: application object, command line, schemas, settings,
 * window, then the file named by the user. Each step that can fail ends the run early, with 2 for
 * a wrong command line and 1 for schemas that do not load or a game folder without the game. After
 * that the event loop runs, and EditorApplication turns exceptions from event handlers into an
 * error box.
 */
#include "ui/shell/run_editor.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <exception>
#include <iostream>

#include "core/base/data_folder.h"
#include "core/data/schemas.h"
#include "core/editor/gmm_launch.h"
#include "core/game/game_paths.h"
#include "core/game/wine_settings.h"
#include "ui/platform/config_folder.h"
#include "ui/platform/qt_process_launcher.h"
#include "ui/platform/qt_prompter.h"
#include "ui/platform/qt_settings.h"
#include "ui/platform/qt_sound_player.h"
#include "ui/platform/qt_text.h"
#include "ui/shell/console_frame.h"
#include "ui/shell/main_window.h"

namespace quarnel {

namespace {

// Errors that escape a command end in the application's error box instead of ending the program.
class EditorApplication : public QApplication {
public:
    using QApplication::QApplication;
    // Each event passes through here, which makes it the one place to catch what a handler throws
    // before it unwinds into Qt's event loop. The failed event is reported as not handled and the
    // program goes on.
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(activeWindow(), QStringLiteral("Error"), DisplayText(error.what()));
        }
        return false;
    }
};

struct CommandLine {
    QString Package;
    QString GameDir;
    QString Error;
};

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    // Entry 0 is the program's own name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--game-dir")) {
            if (i + 1 >= arguments.size()) {
                line.Error = QStringLiteral("--game-dir needs a folder");
                return line;
            }
            line.GameDir = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--"))) {
            line.Error = QStringLiteral("unknown option ") + argument;
            return line;
        } else if (line.Package.isEmpty()) {
            line.Package = argument;
        } else {
            line.Error = QStringLiteral("only one package can be opened");
            return line;
        }
    }
    return line;
}

}  // namespace

int RunEditor(int argc, char** argv, Features features) {
    EditorApplication app(argc, argv);
    QApplication::setApplicationName(IsLite(features) ? QStringLiteral("Quarnel Lite") : QStringLiteral("Quarnel"));
    // Needs the application object above, from which Qt provides the arguments.
    const CommandLine line = ParseCommandLine(QApplication::arguments());
    if (!line.Error.isEmpty()) {
        std::cerr << "quarnel: " << line.Error.toStdString() << "\nusage: quarnel [PACKAGE.gck | TERRAIN.gti] [--game-dir DIR]\n";
        return 2;
    }

    // The data files lie beside the program, or in share/quarnel once installed.
    const std::filesystem::path programFolder = DataFolder(QApplication::applicationDirPath().toStdString());
    Schemas schemas;
    try {
        schemas = LoadSchemas(programFolder);
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Error"), DisplayText(error.what()));
        return 1;
    }

    // These objects are handed to the window by reference and so are declared before it: locals
    // are destroyed in reverse order, and the window goes first.
    QtPrompter prompter;
    TConsoleFrame console;
    QtSettings own;
    // Off Windows the game and the mod manager keep their keys in the Wine prefix's registry.
    WineSettings wine(own, WineEnvironment::FromProcess(), console);
    // The cast gives both branches the same type, so the result refers to one of the two objects
    // and copies nothing.
    Settings& settings = kRunsOnWindows ? static_cast<Settings&>(own) : wine;
    if (!line.GameDir.isEmpty()) {
        const std::string folder = FromQt(line.GameDir);
        // Checked before anything is written, so a wrong folder leaves the stored setting as it
        // was.
        if (!FindIgnoringCase(folder, "giants.exe")) {
            std::cerr << "quarnel: " << folder << " holds no giants.exe\n";
            return 1;
        }
        settings.Write(SettingsKey::Editor, "GiantsDir", WithSeparator(folder));
    }
    QtProcessLauncher launcher;
    QtSoundPlayer sound;
    auto state = std::make_unique<EditorState>(schemas, console, features);
    state->ProgramFolder = programFolder;
    state->UserFolder = QuarnelConfigFolder().toStdString();  // a local path, not game text
    TForm2 window(std::move(state), EditorServices{prompter, settings, launcher, sound}, console);
    prompter.SetParent(&window);
    window.show();
    window.InitEdit();
    if (!line.Package.isEmpty()) {
        // A relative path is resolved against the working directory here, before the editor sees
        // it.
        const std::string path = FromQt(QFileInfo(line.Package).absoluteFilePath());
        // A terrain from the file manager starts a new map on it; anything else is opened as a package.
        if (line.Package.endsWith(QLatin1String(".gti"), Qt::CaseInsensitive)) {
            window.NewMapFromTerrainFile(path);
        } else {
            window.OpenPackageFile(path);
        }
    }
    return QApplication::exec();
}

}  // namespace quarnel
