// One Draww frame (building the frame data, then drawing it) with the platform's GL, e.g. Mesa's
// software renderer under xvfb-run, into an offscreen framebuffer of a typical panel size.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>
#include <random>

#include "core/view/scene_frame.h"
#include "ui/view/frame_drawing.h"

namespace quarnel {
namespace {

constexpr int kPanelWidth = 1024;
constexpr int kPanelHeight = 768;

// A context current on an offscreen surface with a framebuffer bound, for the whole run.
struct Offscreen {
    // On failure it returns with no framebuffer, which is what Ready() checks; the GL calls below
    // need the current context.
    Offscreen() {
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface)) return;
        framebuffer = std::make_unique<QOpenGLFramebufferObject>(kPanelWidth, kPanelHeight,
                                                                 QOpenGLFramebufferObject::Depth);
        framebuffer->bind();
        glViewport(0, 0, kPanelWidth, kPanelHeight);
        glDepthFunc(GL_LEQUAL);
    }
    bool Ready() const { return framebuffer != nullptr && framebuffer->isValid(); }
    // Members are destroyed in reverse order: the framebuffer goes while its context still exists,
    // and the context before its surface.
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
};

// Built on the first call and kept until exit. The application comes before the surface and
// context, which need it, and argc and argv are static because QGuiApplication keeps referring to
// them.
Offscreen& GL() {
    static int argc = 1;
    static char name[] = "bench_renderer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static Offscreen offscreen;
    return offscreen;
}

// A rolling terrain with every triangle flag, as a painted map has.
TMap Terrain(int size) {
    TMap map;
    map.SetSize(size, size);
    map.Clear();
    // Seeded by the size, so a given size gets the same terrain each run.
    std::mt19937 random(size);
    std::uniform_real_distribution<float> height(-40, 400);
    // Flags from 0 to 7 cover each combination of the three low bits.
    std::uniform_int_distribution<int> byte(0, 255), flag(0, 7);
    for (std::size_t i = 0; i < map.VertexCount(); ++i) {
        map.Heights[i] = height(random);
        map.Light[i] = {static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random)),
                        static_cast<std::uint8_t>(byte(random)), 0};
        map.Flags[i] = static_cast<std::uint8_t>(flag(random));
    }
    return map;
}

// Times drawing, with or without building the frame data. Both variants draw the same inputs, so
// the difference between them is the cost of BuildFrame.
void DrawwFrame(benchmark::State& run, bool build) {
    Offscreen& gl = GL();
    if (!gl.Ready()) {
        run.SkipWithError("no OpenGL context; run under xvfb-run");
        return;
    }
    const TMap map = Terrain(static_cast<int>(run.range(0)));
    const tCamera camera;
    const tRendererSettings settings;
    tFrameInputs in;
    in.Map = &map;
    in.Camera = &camera;
    in.PanelWidth = kPanelWidth;
    in.PanelHeight = kPanelHeight;
    in.Settings = &settings;
    const tTextureList textures;
    // Built in both variants, outside the timed loop: one draws it, and both take their triangle
    // count from it.
    const tFrame prepared = BuildFrame(in);
    for (auto _ : run) {
        if (build) {
            DrawSceneFrame(BuildFrame(in), map, 0, textures, Features::Full);
        } else {
            DrawSceneFrame(prepared, map, 0, textures, Features::Full);
        }
        // GL may queue commands; waiting here puts the drawing itself inside the measured time.
        glFinish();
    }
    run.counters["triangles"] = static_cast<double>(prepared.Terrain.Indices.size() / 3);
}

void BM_DrawwFrame(benchmark::State& run) { DrawwFrame(run, true); }
void BM_DrawOnly(benchmark::State& run) { DrawwFrame(run, false); }

// The argument is the grid's side, so each step up means 16 times the area.
BENCHMARK(BM_DrawwFrame)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DrawOnly)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quarnel
