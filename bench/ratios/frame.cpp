// Frames of the 3D view on the platform's GL (Mesa's software renderer under xvfb-run) into an offscreen
// framebuffer of 1024 × 768, the dome off so that the terrain is what is drawn: our frame against a bare
// glDrawElements of all the terrain's triangles from arrays built beforehand (client arrays, as the frame
// built from scratch draws them); and one brush step on 4096² without rasterising. The frame that draws
// just what a stroke step changed is timed for the record.
#include <GL/gl.h>
#include <GL/glu.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "core/editor/brush_step.h"
#include "core/editor/terrain_pick_cache.h"
#include "core/terrain/heightbased_lighting.h"
#include "core/view/scene_frame.h"
#include "core/view/terrain_pick_hierarchy.h"
#include "ratio_support.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/terrain_buffers.h"

using namespace quarnel;
using namespace quarnel::ratios;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

void SetUpGL() {
    glViewport(0, 0, kWidth, kHeight);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

struct tScene {
    const TMap* Map;
    tCamera Camera;
    tRendererSettings Settings;

    double Ours(tTerrainBuffers& cached, int rounds) const {
        tFrameInputs in;
        in.Map = Map;
        in.Camera = &Camera;
        in.PanelWidth = kWidth;
        in.PanelHeight = kHeight;
        in.Settings = &Settings;
        in.TerrainArrays = false;
        const tTextureList textures;
        return BestTime(rounds, [&] {
            DrawSceneFrame(BuildFrame(in), *Map, 0, textures, Features::Full, &cached);
            glFinish();
        });
    }

    // The same projection, then one glDrawElements of every triangle.
    double Bare(const tTerrainArrays& arrays, int rounds) const {
        const tProjection p = ProjectionFor(Camera, kWidth, kHeight, false, Features::Full);
        return BestTime(rounds, [&] {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(p.FieldOfView, p.Aspect, p.Near, p.Far);
            gluLookAt(p.Eye[0], p.Eye[1], p.Eye[2], p.Centre[0], p.Centre[1], p.Centre[2], p.Up[0], p.Up[1], p.Up[2]);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_DEPTH_TEST);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(4, GL_FLOAT, 0, arrays.Vertices.data());
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, Map->Light.data());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(arrays.Indices.size()), GL_UNSIGNED_INT,
                           arrays.Indices.data());
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            glFinish();
        });
    }
};

// Looking down on the whole grid from above its centre.
tCamera Overview(const TMap& map) {
    tCamera camera;
    const float side = map.Stretch * static_cast<float>(map.SizeX - 1);
    camera.Eye = {map.XOffset + side / 2, map.YOffset + side / 2, side * 0.85f};
    camera.ViewDirection = {0, 0.0001f, -1};
    camera.Up = {0, 1, 0};
    camera.Side = {-1, 0, 0};
    return camera;
}

// From high above the grid's middle, looking down ahead.
tCamera HighAbove() {
    tCamera camera;
    camera.Eye = {0, 0, 3000};
    camera.ViewDirection = {std::cos(0.8f), 0, -std::sin(0.8f)};
    camera.Up = {std::sin(0.8f), 0, std::cos(0.8f)};
    return camera;
}

// Our frame against the bare draw, round by round: each round draws both, one right after the other,
// which one first alternating, and takes the ratio of the two. On a machine shared with other work the
// renderer's threads go through fast and slow spells (a third apart, seconds long), so the ratio of two
// best times taken in different spells would tell the spells apart rather than the frames; the median
// of the rounds' ratios compares frames drawn side by side, and no odd round moves it.
struct tPairedRatio {
    double Ratio = 0;
    double BestOurs = 1e300, BestBare = 1e300;
};

template <typename Ours, typename Bare, typename Before>
tPairedRatio PairedRatio(int rounds, Ours&& ours, Bare&& bare, Before&& before) {
    tPairedRatio result;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double bareTime = 0;
        if (round % 2 == 0) bareTime = bare();
        before(round);
        const double oursTime = ours();
        if (round % 2 != 0) bareTime = bare();
        ratios.push_back(oursTime / bareTime);
        result.BestOurs = std::min(result.BestOurs, oursTime);
        result.BestBare = std::min(result.BestBare, bareTime);
    }
    std::sort(ratios.begin(), ratios.end());
    const std::size_t middle = ratios.size() / 2;
    result.Ratio = ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "frame: no OpenGL context; run under xvfb-run\n");
        return 1;
    }
    QOpenGLFramebufferObject framebuffer(kWidth, kHeight, QOpenGLFramebufferObject::Depth);
    framebuffer.bind();
    SetUpGL();

    {
        TMap map = HillMap(1024);
        const tTerrainArrays arrays = BuildTerrainArrays(map);
        tScene scene{&map, Overview(map), {}};
        scene.Settings.DrawDome = false;
        tTerrainBuffers cached;
        scene.Ours(cached, 1);
        scene.Bare(arrays, 1);
        constexpr int kRounds = 15;
        const auto ours = [&] { return scene.Ours(cached, 1); };
        const auto bareDraw = [&] { return scene.Bare(arrays, 1); };
        const tPairedRatio still = PairedRatio(kRounds, ours, bareDraw, [](int) {});
        // A size-21 stroke, a new place each round, then the frame that shows it.
        tToolValues tools;
        tools.BrushSize = 21;
        tools.CurrentHeight = 900;
        const tPairedRatio stroked = PairedRatio(kRounds, ours, bareDraw, [&](int round) {
            cached.Changed(EditTerrain(map, tools, 300.0f + 30 * round, 500.0f).Touched);
        });
        std::fprintf(stderr,
                     "frame 1024², best of %d: bare draw %.1f ms, ours unchanged %.1f ms; bare draw %.1f ms, ours after "
                     "a stroke %.1f ms\n",
                     kRounds, still.BestBare * 1e3, still.BestOurs * 1e3, stroked.BestBare * 1e3, stroked.BestOurs * 1e3);
        Report("frame_1024_unchanged", still.Ratio, "<=", 1.05);
        Report("frame_1024_after_stroke", stroked.Ratio, "<=", 1.1);
    }
    {
        const TMap map = HillMap(4096);
        tScene scene{&map, tCamera{}, {}};
        scene.Settings.DrawDome = false;
        tTerrainBuffers cached;
        scene.Ours(cached, 1);
        tPairedRatio start;
        {
            const tTerrainArrays arrays = BuildTerrainArrays(map);
            start = PairedRatio(
                5, [&] { return scene.Ours(cached, 1); }, [&] { return scene.Bare(arrays, 1); }, [](int) {});
        }
        std::fprintf(stderr,
                     "frame 4096² from the start camera, best of 5: bare draw of all triangles %.1f ms, ours %.1f ms; "
                     "the view holds %.1f MB of terrain arrays\n",
                     start.BestBare * 1e3, start.BestOurs * 1e3, static_cast<double>(cached.HeldBytes()) / (1 << 20));
        Report("frame_4096_start_camera", start.Ratio, "<=", 0.5);

    }
    {
        // For the record (no goal): after a step of the colour brush and of the height brush (to the hills'
        // top), of the first size and the largest, under the middle of a view from high above, the frame that
        // draws just the rectangle the step can touch (the whole view when that is over half of it), against
        // the whole frame.
        TMap map = HillMap(4096);
        tScene scene{&map, HighAbove(), {}};
        scene.Settings.DrawDome = false;
        tTerrainBuffers cached;
        scene.Ours(cached, 1);
        tToolValues tools;
        tools.CurrentHeight = 300;
        tools.BrushColor = 0x3050F0;
        const tPickHierarchy heights(map);
        const tPickResult hit = PickTerrain(map, heights, scene.Camera, kWidth / 2, kHeight / 2, kWidth, kHeight, false);
        tFrameInputs in;
        in.Map = &map;
        in.Camera = &scene.Camera;
        in.PanelWidth = kWidth;
        in.PanelHeight = kHeight;
        in.Settings = &scene.Settings;
        in.TerrainArrays = false;
        const tTextureList textures;
        const auto frame = [&](bool keepsLast, std::optional<tPixelRect>* drawn) {
            return BestTime(1, [&] {
                const tFrame built = BuildFrame(in);
                const std::optional<tPixelRect> within = TerrainDamage(built, map, cached, keepsLast);
                if (drawn != nullptr) *drawn = within;
                DrawSceneFrame(built, map, 0, textures, Features::Full, &cached, within ? &*within : nullptr);
                glFinish();
            });
        };
        for (const auto& [size, colour] : {std::pair{2.0f, true}, {2.0f, false}, {21.0f, true}, {21.0f, false}}) {
            if (!hit.Hit()) break;
            tools.BrushSize = size;
            double whole = 1e300, part = 1e300;
            std::optional<tPixelRect> drawn;
            for (int round = 0; round < 5; ++round) {
                const float x = hit.GX + static_cast<float>(round % 3), y = hit.GY;
                cached.Changed(colour ? PaintTerrain(map, tools, x, y).Touched : EditTerrain(map, tools, x, y).Touched);
                whole = std::min(whole, frame(false, nullptr));
                cached.Changed(colour ? PaintTerrain(map, tools, x, y + 1).Touched : EditTerrain(map, tools, x, y + 1).Touched);
                part = std::min(part, frame(true, &drawn));
            }
            char drawnText[64] = "the whole view (over half of it)";
            if (drawn) {
                std::snprintf(drawnText, sizeof drawnText, "just the %dx%d pixels it can touch", drawn->X1 - drawn->X0,
                              drawn->Y1 - drawn->Y0);
            }
            std::fprintf(stderr,
                         "frame 4096² from high above after a size-%.0f step of the %s brush, best of 5: whole %.1f ms, "
                         "%s %.1f ms\n",
                         size, colour ? "colour" : "height", whole * 1e3, drawnText, part * 1e3);
        }
    }
    {
        // One brush step: the pick under the pointer, the stroke, the relight of its region and the
        // update of the arrays and buffers, without drawing.
        MapSession session;
        session.Terrain = HillMap(4096);
        tTerrainPickCache pick(session);
        pick.Current();
        tTerrainBuffers cached;
        tToolValues tools;
        tools.BrushSize = 21;
        tools.CurrentHeight = 900;
        tLightingSettings lighting;
        lighting.SunAndSky = true;
        // From high above, looking down ahead, so that the steps paint.
        const tCamera camera = HighAbove();
        // The arrays hold what a frame from there shows, as in the editor.
        tScene scene{&session.Terrain, camera, {}};
        scene.Settings.DrawDome = false;
        scene.Ours(cached, 1);
        // The best of many steps along one stroke (the machine's slow spells last longer than a few
        // steps); a step whose pointer falls through a hole paints nothing and does not count.
        constexpr int kSteps = 60;
        int painted = 0;
        double step = 1e300;
        for (int k = 0; k < kSteps; ++k) {
            const double start = Now();
            const tBrushStep done = BrushStep(session.Terrain, tEditMode::emHeight, tools, camera,
                                              {307 + 7 * k, 500, true, false, kWidth, kHeight}, &pick);
            const tGridRegion& r = done.Relight;
            ColorizeHeightbased(session.Terrain, lighting, r.X0, r.Y0, r.Y1, r.X1);
            // The editor tells the written and the relit entries as one change.
            tGridRegion changed = done.Written;
            if (!r.Empty()) changed.Include(r);
            cached.Changed(changed);
            cached.Sync(session.Terrain);
            glFinish();
            const double took = Now() - start;
            if (done.Written.Empty()) continue;
            ++painted;
            step = std::min(step, took);
        }
        std::fprintf(stderr, "brush step 4096²: %.2f ms (%d of %d steps painted)\n", step * 1e3, painted, kSteps);
        if (4 * painted < 3 * kSteps) Report("brush_step_paints", kSteps - painted, "<=", kSteps / 4);
        Report("brush_step_4096", step / (1.0 / 60), "<=", 0.1);
    }
}
