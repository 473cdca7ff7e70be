// Saving a map package: the terrain of the largest grid dominates, deflated at level 9.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/base/file_io.h"
#include "core/data/schemas.h"
#include "core/editor/editor_state.h"
#include "core/editor/package_save.h"
#include "core/package/empty_world.h"
#include "fuzz_schemas.h"

namespace {

using namespace quarnel;

// Rolling hills with a little noise, light that follows the height, and a round outline.
void FillTerrain(TMap& map, int size) {
    map.SetSize(size, size);
    map.Clear();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    const float middle = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const std::size_t i = map.Index(x, y);
            // The product of sine and cosine stays within -1 to 1, so heights run from about
            // -200.5 to 200.5.
            const float h = 200 * std::sin(static_cast<float>(x) / 97) * std::cos(static_cast<float>(y) / 131) + noise(random);
            map.Heights[i] = h;
            // A height of 200 gives 128 + 100 = 228 and -200 gives 28, so the clamp only guards
            // the narrowing to a byte should the amplitude grow. The second channel then peaks
            // near 228 / 2 + 60 = 174, which also fits.
            const auto shade = static_cast<std::uint8_t>(std::clamp(128 + h / 2, 0.0f, 255.0f));
            map.Light[i] = {shade, static_cast<std::uint8_t>(shade / 2 + 60), 90, 0};
            const float dx = static_cast<float>(x) - middle, dy = static_cast<float>(y) - middle;
            // Compares squared distances, so no root is needed. With size 1024 the corner (0, 0)
            // has 512² + 512², more than 512², and gets 0; a vertex exactly on the circle gets 0
            // too.
            map.Flags[i] = dx * dx + dy * dy < middle * middle ? 5 : 0;
        }
    }
}

// Sink is declared before State because members are built in that order: State's constructor is
// handed Sink, which must exist by then and is destroyed after it.
struct BigMap {
    explicit BigMap(int size) : State(fuzzing::ShippedSchemas(), Sink) {
        FillTerrain(State.Session.Terrain, size);
        State.Session.WorldRoot = NewEmptyWorld(fuzzing::ShippedSchemas().WorldDTD, Sink);
        State.Session.Document.IsOpen = true;
        State.Session.Document.MapType = 13;
    }
    NullSink Sink;
    EditorState State;
};

struct Zip9 {
    double SizeRatio = 0;  // our package's size divided by that of "zip -9" over the same entries
    double Seconds = 0;    // the time "zip -9" took
};

// Zero figures when zip is not installed.
Zip9 CompareWithZip9(const tByteList& package) {
    if (std::system("command -v zip > /dev/null 2>&1") != 0) return {};
    const auto folder = std::filesystem::temp_directory_path() / ("quarnel-bench-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder);
    ZipReader reader = ZipReader::OpenMemory(package);
    std::string names;
    // Unpacks the package into plain files, so that zip compresses the same contents. This happens
    // before the clock starts.
    for (const std::string& name : reader.Names()) {
        WriteWholeFile(folder / name, *reader.Extract(name));
        names += " " + name;
    }
    // Changing into the folder first lets zip store the bare entry names, and -X leaves out extra
    // file attributes that would add to its size.
    const std::string command = "cd '" + folder.string() + "' && zip -q -9 -X out.zip" + names;
    Zip9 result;
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) == 0) {
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Below 1 means our package is the smaller one: 30 MB against 40 MB gives 0.75.
        result.SizeRatio =
            static_cast<double>(package.size()) / static_cast<double>(std::filesystem::file_size(folder / "out.zip"));
    }
    std::filesystem::remove_all(folder);
    return result;
}

void BM_BuildPackage(benchmark::State& state) {
    BigMap map(static_cast<int>(state.range(0)));
    // Lives outside the loop so that the last build is still there for the size counters and the
    // zip comparison, neither of which is timed.
    tByteList package;
    for (auto _ : state) {
        package = BuildPackage(map.State);
        benchmark::DoNotOptimize(package.data());
    }
    const auto vertices = static_cast<double>(state.range(0) * state.range(0));
    state.counters["package_MB"] = static_cast<double>(package.size()) / 1e6;
    const Zip9 zip9 = CompareWithZip9(package);
    state.counters["size_ratio_to_zip9"] = zip9.SizeRatio;
    state.counters["zip9_s"] = zip9.Seconds;
    // The library multiplies this by the iteration count and divides by the elapsed time: 4096²
    // vertices over two iterations taking 4 s in total give about 8.4 million per second.
    state.counters["vertices/s"] = benchmark::Counter(vertices, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildPackage)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole "Save map": include list, encoding, zipping and writing beside the old package.
void BM_SaveMapToDisk(benchmark::State& state) {
    BigMap map(static_cast<int>(state.range(0)));
    const auto path = std::filesystem::temp_directory_path() / "quarnel-bench-save.gck";
    map.State.Session.Document.PackageFileName = path.string();
    // Nobody is there to answer a dialog, so a message box ends the run with its text as the
    // exception, and the file choosers answer as if cancelled.
    class NoQuestions : public Prompter {
    public:
        DialogButton ShowMessage(const MessageBoxRequest& request) override {
            throw std::runtime_error(request.Text);
        }
        std::optional<std::string> ChooseOpenFile(const FileDialogRequest&) override { return std::nullopt; }
        std::optional<std::string> ChooseSaveFile(const FileDialogRequest&) override { return std::nullopt; }
    } prompter;
    for (auto _ : state) {
        if (Savemap1Click(map.State, prompter) != SaveOutcome::Saved) state.SkipWithError("save failed");
    }
    // The error_code overload keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove(path, ec);
}
BENCHMARK(BM_SaveMapToDisk)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
