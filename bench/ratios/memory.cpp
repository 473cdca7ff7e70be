// Peak memory of the editor showing a 4096² map: the main window started as the program starts it, the
// package opened as one given on the command line is opened, and the first frame of the map drawn in the
// 3D view; the process's peak resident size (VmHWM) against the grid's raw bytes, 9 per vertex.
//
// The package (rolling hills lit with sun and sky, saved by `quarnel-cli package new`) is made by child
// processes before this one starts the editor, so that none of the memory of making it counts here.
// `--save` also saves the map afterwards and tells the peak after that on stderr. For looking at the
// editor with other tools (heaptrack): `--make-package PATH` only makes the package, `--package PATH`
// opens that one (a copy of it, which --save writes) instead of making one.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QOpenGLWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "core/base/data_folder.h"
#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/platform/settings.h"
#include "core/terrain/gti_file.h"
#include "core/terrain/heightbased_lighting.h"
#include "ratio_support.h"
#include "ui/platform/qt_process_launcher.h"
#include "ui/platform/qt_prompter.h"
#include "ui/platform/qt_sound_player.h"
#include "ui/shell/command_id.h"
#include "ui/shell/console_frame.h"
#include "ui/shell/main_window.h"
#include "ui/view/scene_view.h"

using namespace quarnel;
using namespace quarnel::ratios;

namespace {

constexpr int kSide = 4096;
constexpr double kMiB = 1024.0 * 1024.0;

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"); 0 when there is none.
double StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
            return std::strtod(line.c_str() + length + 1, nullptr) * 1024.0;
        }
    }
    return 0;
}

// The resident size and its peak, and how much of it the heap holds in use (the rest: program code,
// libraries, the driver's own mappings, freed heap not yet returned).
void Stage(const char* name) {
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "memory: %-30s resident %7.1f MiB, peak %7.1f MiB, heap in use %7.1f MiB\n", name,
                 StatusBytes("VmRSS") / kMiB, StatusBytes("VmHWM") / kMiB,
                 static_cast<double>(heap.uordblks + heap.hblkhd) / kMiB);
}

// The resident size by mapping, largest first, from /proc/self/smaps: the heap, anonymous mappings (big
// allocations and the driver's own), and each library by file name.
void ResidentByMapping() {
    std::ifstream smaps("/proc/self/smaps");
    std::map<std::string, double> resident;
    std::string line, name;
    while (std::getline(smaps, line)) {
        if (line.compare(0, 4, "Rss:") == 0) {
            resident[name] += std::strtod(line.c_str() + 4, nullptr) * 1024.0;
            continue;
        }
        // A mapping's first line: address range, permissions, offset, device, inode, then the path if any.
        const std::size_t dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || line.find(':') < dash) continue;
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        name = path.empty() ? "[anonymous]" : std::filesystem::path(path).filename().string();
    }
    std::vector<std::pair<double, std::string>> largest;
    for (const auto& [mapping, bytes] : resident) largest.emplace_back(bytes, mapping);
    std::sort(largest.rbegin(), largest.rend());
    std::fprintf(stderr, "memory: resident by mapping:");
    for (std::size_t i = 0; i < largest.size() && i < 8; ++i) {
        std::fprintf(stderr, " %s %.1f MiB%s", largest[i].second.c_str(), largest[i].first / kMiB, i + 1 < 8 ? "," : "");
    }
    std::fprintf(stderr, "\n");
}

// Runs `work` in a child process and waits for it; true when it exited with status 0.
template <typename Work>
bool InChild(Work&& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) _exit(work());
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The hill terrain, lit as "Automatic lighting..." lights it with sun and sky, written as a terrain file.
int WriteHillTerrain(const std::filesystem::path& path) {
    TMap map = HillMap(kSide);
    tLightingSettings lighting;
    lighting.SunAndSky = true;
    UpdateLightmap(map, lighting);
    tGTIHeader header = tGTIHeader::Default();
    SaveGTI(path, map, header);
    return 0;
}

// A package as a user makes one from a terrain file: `quarnel-cli package new ... --terrain`.
bool MakePackage(const std::filesystem::path& programFolder, const std::filesystem::path& folder,
                 const std::filesystem::path& package) {
    const std::filesystem::path terrain = folder / "hills.gti";
    if (!InChild([&] { return WriteHillTerrain(terrain); })) return false;
    const std::string cli = (programFolder / ".." / "bin" / "quarnel-cli").string();
    const bool made = InChild([&] {
        dup2(STDERR_FILENO, STDOUT_FILENO);  // its report is no line of this program's
        execl(cli.c_str(), cli.c_str(), "package", "new", package.c_str(), "--name", "Memory", "--type", "0",
              "--terrain", terrain.c_str(), static_cast<char*>(nullptr));
        std::perror(cli.c_str());
        return 127;
    });
    std::filesystem::remove(terrain);
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    bool save = false;
    std::filesystem::path given;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--save") == 0) save = true;
        if (std::strcmp(argv[i], "--package") == 0 && i + 1 < argc) given = std::filesystem::absolute(argv[++i]);
    }
    const std::filesystem::path programFolder = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quarnel-ratio-memory";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "game" / "bin");
    if (argc > 2 && std::strcmp(argv[1], "--make-package") == 0) {
        const std::filesystem::path kept = std::filesystem::absolute(argv[2]);
        const bool made = MakePackage(programFolder, folder, kept);
        std::filesystem::remove_all(folder);
        return made ? 0 : 1;
    }
    const std::filesystem::path package = folder / "memory.gck";
    if (!given.empty()) {
        std::filesystem::copy_file(given, package);
    } else if (!MakePackage(programFolder, folder, package)) {
        std::fprintf(stderr, "memory: the 4096x4096 package could not be made\n");
        return 1;
    }
    Stage("before start-up");

    // Start-up as the program does it, with a game folder so that start-up asks nothing, and settings
    // in memory so that the user's own list of recent maps stays as it is.
    QApplication app(argc, argv);
    if (!TSceneView::OpenGLAvailable()) {
        std::fprintf(stderr, "memory: no OpenGL; run under xvfb-run\n");
        return 1;
    }
    WriteWholeFile(folder / "game" / "GIANTS.EXE", tByteList{});
    MemorySettings settings;
    settings.Write(SettingsKey::Editor, "GiantsDir", (folder / "game").string() + "/");
    const Schemas schemas = LoadSchemas(DataFolder(programFolder));
    QtPrompter prompter;
    TConsoleFrame console;
    QtProcessLauncher launcher;
    QtSoundPlayer sound;
    auto state = std::make_unique<EditorState>(schemas, console, Features::Full);
    state->ProgramFolder = DataFolder(programFolder);
    state->UserFolder = (folder / "user").string();
    TForm2 window(std::move(state), EditorServices{prompter, settings, launcher, sound}, console);
    prompter.SetParent(&window);
    window.show();
    window.InitEdit();
    Stage("window shown");

    // A box that nobody answers must not hang the run.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] {
        std::fprintf(stderr, "memory: no frame of the map within 10 minutes\n");
        std::_Exit(1);
    });
    deadline.start(10 * 60 * 1000);

    window.OpenPackageFile(package.string());
    const TMap& map = window.State().Session.Terrain;
    if (map.SizeX != kSide || map.SizeY != kSide) {
        std::fprintf(stderr, "memory: the package opened with a %dx%d terrain\n", map.SizeX, map.SizeY);
        return 1;
    }
    const double openedResident = StatusBytes("VmRSS");
    const double openedPeak = StatusBytes("VmHWM");
    Stage("package opened");

    // The view's GL widget tells when a frame it drew has been handed to the screen.
    auto* surface = window.ViewPanel()->findChild<QOpenGLWidget*>();
    if (surface == nullptr) {
        std::fprintf(stderr, "memory: the 3D view has no GL widget\n");
        return 1;
    }
    bool drawn = false;
    QObject::connect(surface, &QOpenGLWidget::frameSwapped, [&] {
        drawn = true;
        app.quit();
    });
    window.ViewPanel()->Draww();
    QApplication::exec();
    if (!drawn) return 1;
    const double peak = StatusBytes("VmHWM");
    const double resident = StatusBytes("VmRSS");
    Stage("first frame of the map drawn");

    const double grid = static_cast<double>(kSide) * kSide * 9;
    std::fprintf(stderr,
                 "memory: grid %.1f MiB; before the first frame %.1f MiB resident (peak %.1f MiB); the first frame "
                 "added %.1f MiB resident (the view's terrain buffers and the driver's copies), its peak %.1f MiB "
                 "above the resident size before it\n",
                 grid / kMiB, openedResident / kMiB, openedPeak / kMiB, (resident - openedResident) / kMiB,
                 (peak - openedResident) / kMiB);
    ResidentByMapping();
    Report("peak_memory_4096", peak / grid, "<=", 2.5);

    if (save) {
        window.Action(CommandId::SaveMap)->trigger();
        Stage("map saved");
    }
    std::filesystem::remove_all(folder);
    return 0;
}
