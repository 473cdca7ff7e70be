#include "ui/view/scene_view.h"

#include <GL/gl.h>

#include <algorithm>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>

#include "core/models/model_names.h"
#include "core/platform/ini_settings.h"
#include "core/view/camera_framing.h"
#include "core/view/mesh_texture.h"
#include "core/view/renderer_settings.h"
#include "core/view/scene_frame.h"
#include "ui/view/frame_drawing.h"
#include "ui/view/gl_textures.h"
#include "ui/view/terrain_buffers.h"

namespace quarnel {

namespace {
QSurfaceFormat ViewFormat();
}  // namespace

// The GL widget that fills the panel; the panel does the drawing and gets the mouse events, which
// this widget leaves unhandled.
class TSceneView::GLSurface : public QOpenGLWidget {
public:
    explicit GLSurface(TSceneView& view) : QOpenGLWidget(&view), view_(view) {
        setFormat(ViewFormat());
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The framebuffer keeps the last frame, so that a frame after a brush step can draw just the
        // pixels the step changed.
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    }

protected:
    void initializeGL() override { view_.InitRenderer(); }
    void resizeGL(int width, int height) override {
        // A new size comes with a new framebuffer.
        view_.lastLook_.reset();
        glViewport(0, 0, width, height);
    }
    void paintGL() override {
        if (view_.state_.EditorReady && view_.state_.Session.Document.IsOpen) {
            view_.DrawFrame();
            return;
        }
        view_.lastLook_.reset();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

private:
    TSceneView& view_;
};

namespace {

QSurfaceFormat ViewFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

tMouseButtons ButtonsOf(Qt::MouseButtons buttons) {
    return {buttons.testFlag(Qt::LeftButton), buttons.testFlag(Qt::RightButton)};
}

tViewPointer PointerOf(const QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    return {at.x(), at.y(), ButtonsOf(event->buttons()), event->modifiers().testFlag(Qt::ShiftModifier)};
}

}  // namespace

TSceneView::TSceneView(EditorState& state, Prompter& prompter, QWidget* parent)
    : QWidget(parent),
      state_(state),
      prompter_(prompter),
      files_(std::make_unique<GameModelFiles>(state.Files.Game, state.Sink)) {
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
    // Every pointer position of a stroke must reach the brush, also the ones that queue while a slow frame
    // draws (the redraws they ask for fold into one frame anyway). Qt's X11 platform turns its folding of
    // queued pointer moves on as the application starts, so it is turned off here, where the application
    // exists.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    // The brushes show the mouse position while no button is held.
    setMouseTracking(true);
    if (OpenGLAvailable()) {
        surface_ = new GLSurface(*this);
        surface_->setVisible(!picture_);
    }
    textureMaker_ = std::make_unique<GLTextureMaker>([this] {
        if (surface_ == nullptr || surface_->context() == nullptr || !surface_->context()->isValid()) return false;
        if (QOpenGLContext::currentContext() != surface_->context()) surface_->makeCurrent();
        return true;
    });
    models_ = std::make_unique<tModelLibrary>(*files_, *textureMaker_, state_.Sink, state_.Build);
    models_->SetModelNames(LoadModelNames(state_.ProgramFolder, UserConfigFolder(), state_.Sink));
    terrain_ = std::make_unique<tTerrainBuffers>();
}

void TSceneView::TerrainChanged(const tGridRegion& region) { terrain_->Changed(region); }

void TSceneView::TerrainReplaced() { terrain_->Replaced(); }

TSceneView::~TSceneView() = default;

bool TSceneView::OpenGLAvailable() {
    // These platforms may hand out GL contexts but cannot compose a GL widget into a window.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return false;
    QOffscreenSurface surface;
    surface.setFormat(ViewFormat());
    surface.create();
    QOpenGLContext context;
    context.setFormat(ViewFormat());
    return context.create() && context.makeCurrent(&surface);
}

void TSceneView::Draww() {
    wholeAsked_ = true;
    if (surface_ != nullptr) surface_->update();
}

void TSceneView::DrawTerrainChanges() {
    if (surface_ != nullptr) surface_->update();
}

void TSceneView::FrameWholeMap() {
    const tProjection projection = ProjectionFor(camera_, width(), height(), settings_.VisitorMode, state_.Build);
    quarnel::FrameWholeMap(camera_, state_.Session.Terrain, projection.Aspect, projection.Far, settings_.DrawDome);
    Draww();
}

void TSceneView::FormResize() {
    // The GL widget sets its viewport to its new size before it draws. A hidden GL widget is left at its
    // size: resized while hidden it comes back with a framebuffer that is never drawn into (a black view
    // until the next resize), so it follows the panel when it is shown again.
    if (surface_ != nullptr && surface_->isVisible()) surface_->setGeometry(rect());
    Draww();
}

void TSceneView::resizeEvent(QResizeEvent*) { FormResize(); }

void TSceneView::SetPictureVisible(bool visible) {
    picture_ = visible;
    if (surface_ != nullptr) {
        surface_->setVisible(!visible);
        if (!visible) surface_->setGeometry(rect());
    }
    update();
    Draww();
}

QImage TSceneView::GrabFrame() {
    if (surface_ == nullptr) return {};
    wholeAsked_ = true;
    QImage frame = surface_->grabFramebuffer();
    surface_->makeCurrent();
    return frame;
}

void TSceneView::InitRenderer() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // A new context holds none of the terrain's buffers, and no frame.
    terrain_->ContextLost();
    lastLook_.reset();
    meshTexture_ = MakeTexture(PlanGeneratedTexture(kMeshTextureSize, kMeshTextureSize, tTextureFormat::RGBA,
                                                    kTextureGenerated, GenerateMeshTexture));
    rendererReady_ = true;
}

void TSceneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!picture_) {
        // Shows only where there is no GL widget over the panel.
        painter.fillRect(rect(), QColor(0, 0, 0));
        return;
    }
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(24, 48, 96));
    gradient.setColorAt(1, QColor(4, 8, 24));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(180, 200, 240));
    QFont title = font();
    title.setPixelSize(28);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(rect().adjusted(0, 0, 0, -30), Qt::AlignCenter, QStringLiteral("Quarnel"));
    QFont hint = font();
    hint.setPixelSize(13);
    painter.setFont(hint);
    painter.drawText(rect().adjusted(0, 40, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Open a map or create a new one in the File menu."));
}

void TSceneView::DrawFrame() {
    const int mission = state_.CurrentMission();
    const bool missionOpen = mission >= 0 && static_cast<std::size_t>(mission) < state_.Session.Missions.Missions.size();
    tFrameInputs in;
    in.Map = &state_.Session.Terrain;
    in.Camera = &camera_;
    in.PanelWidth = width();
    in.PanelHeight = height();
    in.Settings = &settings_;
    in.DrawRealObjects = state_.View.DrawRealObjects;
    in.WorldObjectsVisible = state_.View.WorldObjectsVisible;
    in.MissionObjectsVisible = state_.View.MissionObjectsVisible;
    in.WorldRoot = state_.Session.WorldRoot.get();
    in.MissionRoot = missionOpen ? state_.Session.Missions.Missions[static_cast<std::size_t>(mission)].get() : nullptr;
    in.SelectedNode = state_.Selection.ObjectSelected ? state_.Selection.SelectedObject : nullptr;
    in.FeatureSet = state_.Build;
    in.SimpleModels = &state_.Files.SimpleModels;
    models_->StartMap(state_.MapNumber);
    in.Models = models_.get();
    in.ObjectRuleFrom = state_.Session.Document.ObjectRuleFrom;
    in.ObjectRuleTo = state_.Session.Document.ObjectRuleTo;
    in.Sink = &state_.Sink;
    in.TerrainArrays = false;
    const tFrame frame = BuildFrame(in);

    tFrameLook look;
    look.Projection = frame.Projection;
    glGetIntegerv(GL_VIEWPORT, look.Viewport.data());
    look.Framebuffer = surface_->defaultFramebufferObject();
    look.Settings = settings_;
    look.DrawRealObjects = in.DrawRealObjects;
    look.WorldObjectsVisible = in.WorldObjectsVisible;
    look.MissionObjectsVisible = in.MissionObjectsVisible;
    look.WorldRoot = in.WorldRoot;
    look.MissionRoot = in.MissionRoot;
    look.SelectedNode = in.SelectedNode;
    look.FeatureSet = in.FeatureSet;
    const bool keepsLast = !wholeAsked_ && lastLook_ && SameLook(*lastLook_, look);
    wholeAsked_ = false;
    lastLook_ = look;
    const std::optional<tPixelRect> within = TerrainDamage(frame, state_.Session.Terrain, *terrain_, keepsLast);
    DrawSceneFrame(frame, state_.Session.Terrain, meshTexture_, models_->Textures(), state_.Build, terrain_.get(),
                   within ? &*within : nullptr);
}


void TSceneView::mousePressEvent(QMouseEvent* event) {
    const tViewPointer pointer = PointerOf(event);
    mouse_.PressX = pointer.X;
    mouse_.PressY = pointer.Y;
    Route(RoutePress(state_.Mode, event->modifiers().testFlag(Qt::ControlModifier), pointer.Shift), pointer);
}

void TSceneView::mouseMoveEvent(QMouseEvent* event) {
    const tViewPointer pointer = PointerOf(event);
    Route(RouteMove(state_.Mode, event->modifiers().testFlag(Qt::ControlModifier), pointer.X - mouse_.PressX,
                    pointer.Y - mouse_.PressY),
          pointer);
}

void TSceneView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A stroke painted with both buttons goes on until the last one is let go.
    if (event->buttons() == Qt::NoButton && GestureEnded) GestureEnded();
}

void TSceneView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (GestureEnded) GestureEnded();
}

void TSceneView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    WheelCamera(camera_, delta, event->modifiers().testFlag(Qt::ShiftModifier), settings_.VisitorMode,
                settings_.DrawDome);
    Draww();
}

void TSceneView::keyPressEvent(QKeyEvent* event) {
    tCameraStep step{};
    switch (event->key()) {
        case Qt::Key_Left: step = tCameraStep::TurnLeft; break;
        case Qt::Key_Right: step = tCameraStep::TurnRight; break;
        case Qt::Key_Up: step = tCameraStep::PitchUp; break;
        case Qt::Key_Down: step = tCameraStep::PitchDown; break;
        case Qt::Key_PageUp: step = tCameraStep::Forward; break;
        case Qt::Key_PageDown: step = tCameraStep::Back; break;
        default: QWidget::keyPressEvent(event); return;
    }
    StepCamera(camera_, step, event->modifiers().testFlag(Qt::ShiftModifier), settings_.VisitorMode,
               settings_.DrawDome);
    Draww();
}

void TSceneView::Route(tPointerTarget target, const tViewPointer& pointer) {
    switch (target) {
        case tPointerTarget::None:
            break;
        case tPointerTarget::Camera:
            FlyAround(camera_, mouse_, pointer.X, pointer.Y, pointer.Buttons, settings_.VisitorMode,
                      settings_.DrawDome);
            Draww();
            break;
        case tPointerTarget::TerrainBrush:
            if (TerrainMove) TerrainMove(pointer);
            break;
        case tPointerTarget::ObjectPress:
            if (ObjectPress) ObjectPress(pointer);
            break;
        case tPointerTarget::ObjectDrag:
            if (ObjectDrag) ObjectDrag(pointer);
            break;
    }
}

}  // namespace quarnel
