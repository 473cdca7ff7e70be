// Painting on the largest map as a user paints: the pointer is driven through the window system (XTest, by
// xdotool), so its moves queue in the X connection while a frame draws, as a quick hand's do. Every position
// the window system reports while the button is held reaches the brush, in order, the redraws they ask for
// fold into a few frames, and each step is answered (the grid written, the redraw asked for) well within a
// tenth of a second of its pointer event, as the window system timed it. The times to the answer and to the
// first frame on screen that shows the step are printed for the record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "core/editor/map_commands.h"
#include "core/terrain/color_value.h"
#include "core/terrain/reshape.h"
#include "core/view/terrain_pick.h"
#include "core/view/terrain_pick_hierarchy.h"
#include "ui/editor_fixture.h"
#include "ui/view/scene_view.h"

namespace quarnel {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds on the monotonic clock, which is the clock of the X server's event times on Linux.
double MonotonicMs(Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A pointer event the view got, as its filter saw it before the view handled it.
struct tDelivery {
    std::uint64_t EventMs = 0;  // the window system's time of the event
    Clock::time_point Delivered;
};

// A step the brush answered: where, and when it was done (grid written, redraw asked for).
struct tBrushAnswer {
    QPoint At;
    bool Held = false;
    tDelivery Event;
    Clock::time_point Answered;
};

class PointerWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
                Last = {static_cast<QMouseEvent*>(event)->timestamp(), Clock::now()};
                break;
            case QEvent::MouseButtonRelease:
                ++Releases;
                break;
            default:
                break;
        }
        return false;
    }
    tDelivery Last;
    int Releases = 0;
};

// A frame of the view: when its drawing began and when it was on screen.
struct tFrameTimes {
    Clock::time_point Started;
    Clock::time_point Shown;
};

// Notes when each frame of the GL widget begins to draw (its paint event) and when it is on screen.
class FrameWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) started = Clock::now();
        return false;
    }
    void Shown() { Frames.push_back({started, Clock::now()}); }
    std::vector<tFrameTimes> Frames;

private:
    Clock::time_point started;
};

// The machine's load, for the record: the timings depend on it.
std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one.empty() ? "unknown" : one + " " + five;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class MouseDrivenStroke : public testing::EditorWindowTest {
protected:
    void SetUp() override {
        if (!TSceneView::OpenGLAvailable() || QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "Needs an X display with OpenGL; run under xvfb-run.";
        }
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        ASSERT_FALSE(xdotool.isEmpty()) << "xdotool drives the pointer in this test (scripts/deps.txt)";
        Start();
        if (!QTest::qWaitForWindowExposed(window.get())) GTEST_SKIP() << "The window was never shown.";
        CreateNewMap("Large");
        // "Clear terrain..." at the largest size; the camera stays where a new map puts it.
        RunClearTerrain(window->State().Session, {4096, 4096}, tTerrainShape::Rectangular);
        view = window->ViewPanel();
        // The colour brush: what it paints leaves the picking of the next positions as it was.
        window->ModeButton(tEditMode::emLight)->click();
        window->State().Tools.BrushSize = 0;
        window->State().Tools.BrushAlpha = 1;
        window->State().Tools.BrushColor = RgbColor(kPainted.Red, kPainted.Green, kPainted.Blue);

        view->installEventFilter(&watch);
        brush = view->TerrainMove;
        view->TerrainMove = [this](const tViewPointer& pointer) {
            const tDelivery event = watch.Last;
            brush(pointer);
            answers.push_back({QPoint(pointer.X, pointer.Y), pointer.Buttons.Left, event, Clock::now()});
        };
        QOpenGLWidget* surface = view->findChild<QOpenGLWidget*>();
        ASSERT_NE(surface, nullptr);
        surface->installEventFilter(&frameWatch);
        QObject::connect(surface, &QOpenGLWidget::frameSwapped, &frameWatch, [this] { frameWatch.Shown(); });
        // The first frame of the new map is on screen before the stroke.
        view->Draww();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frames().empty(); }, 60000));
    }

    // A zig-zag of `count` positions across the view around the row `row` (a share of its height).
    std::vector<QPoint> ZigZag(int count, double row) const {
        std::vector<QPoint> path;
        const int left = view->width() / 5;
        const int step = 3 * view->width() / (5 * count);
        for (int k = 0; k < count; ++k) {
            const double y = row + (k % 2 == 0 ? -0.05 : 0.05);
            path.push_back({left + step * k, static_cast<int>(y * view->height())});
        }
        return path;
    }

    // The stroke as the window system reports it: a move to the first position, the press, a move to each
    // further position with `pause` seconds between them (none when empty), the release. Returns once the
    // release has reached the view and the frame after the last step is on screen.
    void Drive(const std::vector<QPoint>& path, const QString& pause) {
        QStringList commands;
        const auto moveTo = [&](QPoint at) {
            const QPoint global = view->mapToGlobal(at);
            commands << QStringLiteral("mousemove") << QString::number(global.x()) << QString::number(global.y());
        };
        moveTo(path.front());
        commands << QStringLiteral("mousedown") << QStringLiteral("1");
        for (std::size_t k = 1; k < path.size(); ++k) {
            if (!pause.isEmpty()) commands << QStringLiteral("sleep") << pause;
            moveTo(path[k]);
        }
        commands << QStringLiteral("mouseup") << QStringLiteral("1");
        const int releases = watch.Releases;
        QProcess driver;
        driver.start(xdotool, commands);
        ASSERT_TRUE(driver.waitForStarted());
        // The editor goes on answering while the pointer moves: nothing here waits on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return driver.state() == QProcess::NotRunning; }, 60000));
        ASSERT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.Releases > releases; }, 60000)) << "the release never came";
        ASSERT_FALSE(answers.empty());
        const Clock::time_point last = answers.back().Answered;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frames().empty() && frames().back().Started > last; }, 60000));
    }

    // The brush's answers to the positions held down, from the press on.
    std::vector<tBrushAnswer> HeldAnswers(std::size_t from) const {
        std::vector<tBrushAnswer> held;
        for (std::size_t k = from; k < answers.size(); ++k) {
            if (answers[k].Held) held.push_back(answers[k]);
        }
        return held;
    }

    // The grid vertex each position paints (the colours painted leave the picks as they are).
    std::vector<std::size_t> VerticesUnder(const std::vector<QPoint>& path) const {
        const TMap& map = window->State().Session.Terrain;
        const tPickHierarchy heights(map);
        std::vector<std::size_t> vertices;
        for (const QPoint& at : path) {
            const tPickResult hit =
                PickTerrain(map, heights, view->Camera(), at.x(), at.y(), view->width(), view->height(), false);
            EXPECT_TRUE(hit.Hit()) << "no terrain under " << at.x() << "," << at.y();
            vertices.push_back(map.Index(static_cast<int>(std::lround(hit.GX)), static_cast<int>(std::lround(hit.GY))));
        }
        return vertices;
    }

    // From the pointer event, as the window system timed it, to the step answered.
    static double AnsweredMs(const tBrushAnswer& step) {
        return MonotonicMs(step.Answered) - static_cast<double>(step.Event.EventMs);
    }

    // Whether the window system's event times are on the monotonic clock (Xvfb's are): they never run
    // ahead of ours, nor far behind.
    static bool SameClock(const std::vector<tBrushAnswer>& held) {
        return std::all_of(held.begin(), held.end(), [](const tBrushAnswer& step) {
            const double eventMs = static_cast<double>(step.Event.EventMs), delivered = MonotonicMs(step.Event.Delivered);
            return eventMs <= delivered + 1 && delivered - eventMs <= 60000;
        });
    }

    // The answer times of a stroke, printed for the record.
    void Report(const char* name, const std::vector<tBrushAnswer>& held, std::size_t framesDrawn) const {
        std::vector<double> brushMs, answerMs, screenMs;
        for (const tBrushAnswer& step : held) {
            brushMs.push_back(MsBetween(step.Event.Delivered, step.Answered));
            answerMs.push_back(AnsweredMs(step));
            // The first frame that began after the step was answered shows it.
            const auto shown = std::find_if(frames().begin(), frames().end(),
                                            [&step](const tFrameTimes& frame) { return frame.Started > step.Answered; });
            screenMs.push_back(shown == frames().end() ? -1 : MonotonicMs(shown->Shown) - static_cast<double>(step.Event.EventMs));
        }
        std::printf("4096x4096 %s: %zu positions held, all reached the brush; %zu frames; brush step %.2f ms "
                    "on average, slowest %.2f ms (the first %.2f ms); load %s\n",
                    name, held.size(), framesDrawn,
                    std::accumulate(brushMs.begin(), brushMs.end(), 0.0) / static_cast<double>(brushMs.size()),
                    *std::max_element(brushMs.begin(), brushMs.end()), brushMs.front(), LoadAverage().c_str());
        if (SameClock(held)) {
            std::printf("  from the pointer event: step answered after %.0f ms (median), %.0f ms (slowest); "
                        "on screen after %.0f ms (median), %.0f ms (slowest)\n",
                        Median(answerMs), *std::max_element(answerMs.begin(), answerMs.end()), Median(screenMs),
                        *std::max_element(screenMs.begin(), screenMs.end()));
        } else {
            std::printf("  (the window system's event times are on another clock: no figures from the event)\n");
        }
        std::fflush(stdout);
    }

    const std::vector<tFrameTimes>& frames() const { return frameWatch.Frames; }

    // Each step asks for one redraw, and the requests that come while a frame draws fold into the next
    // one (the first status message of a session may resize the panel: one frame more). Each step is
    // answered well within a tenth of a second of its pointer event: a step that comes while a frame draws
    // waits for a frame of just what the steps before it changed. (The steps' own work is a millisecond or
    // so; with the sanitizers, several.)
    static void ExpectAnsweredInTime(const std::vector<tBrushAnswer>& held, std::size_t framesDrawn) {
        EXPECT_GE(framesDrawn, 1u);
        EXPECT_LE(framesDrawn, held.size() + 1);
        for (std::size_t k = 0; k < held.size(); ++k) {
            EXPECT_LT(MsBetween(held[k].Event.Delivered, held[k].Answered), 100) << "step " << k << " took so long";
            if (SameClock(held)) {
                EXPECT_LT(AnsweredMs(held[k]), kAnswerMs) << "step " << k << " answered so late";
            }
        }
    }

    static constexpr tLightColor kPainted{200, 30, 40, 0};
    static constexpr double kAnswerMs = 100;
    QString xdotool;
    TSceneView* view = nullptr;
    PointerWatch watch;
    FrameWatch frameWatch;
    std::function<void(const tViewPointer&)> brush;
    std::vector<tBrushAnswer> answers;
};

TEST_F(MouseDrivenStroke, EveryPositionTheWindowSystemReportsReachesTheBrushWhileFramesDraw) {
    const struct {
        const char* Name;
        int Positions;
        double Row;     // where in the view, as a share of its height
        QString Pause;  // seconds between two moves
    } strokes[] = {
        {"quick zig-zag (no pause between moves)", 30, 0.7, {}},
        {"zig-zag with 10 ms between moves", 40, 0.85, QStringLiteral("0.01")},
    };
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.Name);
        const std::vector<QPoint> path = ZigZag(stroke.Positions, stroke.Row);
        const std::vector<std::size_t> vertices = VerticesUnder(path);
        const TMap& map = window->State().Session.Terrain;
        for (std::size_t vertex : vertices) ASSERT_NE(map.Light[vertex], kPainted);
        const QImage before = view->GrabFrame();
        const std::size_t from = answers.size();
        const std::size_t framesBefore = frames().size();

        Drive(path, stroke.Pause);
        if (HasFatalFailure()) return;
        const std::vector<tBrushAnswer> held = HeldAnswers(from);
        std::vector<QPoint> reached;
        for (const tBrushAnswer& step : held) reached.push_back(step.At);
        EXPECT_EQ(reached, path) << "positions reported while the button was held, press first, in order";
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            EXPECT_EQ(map.Light[vertices[k]], kPainted) << "position " << k;
        }
        const std::size_t framesDrawn = frames().size() - framesBefore;
        ExpectAnsweredInTime(held, framesDrawn);
        EXPECT_NE(view->GrabFrame(), before);
        if (reached == path) Report(stroke.Name, held, framesDrawn);
    }
}

// A new user's height brush (the first size, to a height below the eye) raising the ground in front of the
// start camera: every position reaches it, and its steps are answered as quickly.
TEST_F(MouseDrivenStroke, HeightBrushStepsAreAnsweredAsQuickly) {
    window->ModeButton(tEditMode::emHeight)->click();
    window->State().Tools.BrushSize = 2;
    window->State().Tools.CurrentHeight = 100;
    // The height mode's panel takes another height than the colour mode's: the view is laid out anew
    // before the user paints.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const TMap& map = window->State().Session.Terrain;
    const float highest = *std::max_element(map.Heights.begin(), map.Heights.end());
    const std::vector<QPoint> path = ZigZag(40, 0.85);
    const QImage before = view->GrabFrame();
    const std::size_t from = answers.size();
    const std::size_t framesBefore = frames().size();

    Drive(path, QStringLiteral("0.01"));
    if (HasFatalFailure()) return;
    const std::vector<tBrushAnswer> held = HeldAnswers(from);
    std::vector<QPoint> reached;
    for (const tBrushAnswer& step : held) reached.push_back(step.At);
    EXPECT_EQ(reached, path) << "positions reported while the button was held, press first, in order";
    EXPECT_GT(*std::max_element(map.Heights.begin(), map.Heights.end()), highest) << "the ground was raised";
    const std::size_t framesDrawn = frames().size() - framesBefore;
    ExpectAnsweredInTime(held, framesDrawn);
    EXPECT_NE(view->GrabFrame(), before);
    if (reached == path) Report("height brush of size 2 to 100 (the eye is at 200), 10 ms between moves", held, framesDrawn);
}

}  // namespace
}  // namespace quarnel
