#include "ui/view/scene_view.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPainter>
#include <QSurfaceFormat>
#include <cstdlib>
#include <exception>

#include "core/base/file_io.h"
#include "core/view/mesh_texture.h"
#include "core/view/scene_frame.h"
#include "ui/view/draw_model.h"
#include "ui/view/gl_textures.h"

namespace quarnel {

// Models and textures come from the game: by name through the archives, or a ":" texture as a file
// below the game folder.
class TSceneView::GameFiles : public ModelFileSource {
public:
    explicit GameFiles(EditorState& state) : state_(state) {}
    tByteList LoadGZPFile(std::string_view name) override {
        return state_.LoadGameFile ? state_.LoadGameFile(name) : tByteList{};
    }
    tByteList ReadLocalFile(std::string_view relativePath) override {
        std::string path(relativePath);
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        try {
            return ReadWholeFile(std::filesystem::path(state_.GameFolder) / path);
        } catch (const FileError&) {
            return {};
        }
    }

private:
    EditorState& state_;
};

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
    }

protected:
    void initializeGL() override { view_.InitRenderer(); }
    void resizeGL(int width, int height) override { glViewport(0, 0, width, height); }
    void paintGL() override {
        if (view_.state_.EditorReady && view_.state_.Document.IsOpen) view_.DrawFrame();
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

void DrawTerrain(const tFrame& frame, const TMap& map) {
    const tTerrainArrays& terrain = frame.Terrain;
    if (terrain.Indices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, terrain.Vertices.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, map.Light.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.Indices.size()), GL_UNSIGNED_INT,
                   terrain.Indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawMeshOverlay(const tFrame& frame, std::uint32_t meshTexture) {
    const tTerrainArrays& terrain = frame.Terrain;
    if (!frame.MeshOverlay || terrain.Indices.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 255);
    glBindTexture(GL_TEXTURE_2D, meshTexture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, terrain.Vertices.data());
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(GL_S, GL_OBJECT_PLANE, frame.Mesh.NormalS.data());
    glTexGendv(GL_T, GL_OBJECT_PLANE, frame.Mesh.T.data());
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.NormalCount), GL_UNSIGNED_INT, terrain.Indices.data());
    glTexGendv(GL_S, GL_OBJECT_PLANE, frame.Mesh.AlternateS.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.Indices.size() - terrain.NormalCount), GL_UNSIGNED_INT,
                   terrain.Indices.data() + terrain.NormalCount);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void DrawLines(const std::vector<tVec3>& ends, tColour32 colour) {
    if (ends.empty()) return;
    glColor4ub(RedOf(colour), GreenOf(colour), BlueOf(colour), 255);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ends.data());
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawSplines(const tFrame& frame) {
    if (!frame.SplinesDrawn) return;
    if (frame.ObjectsThroughTerrain) glDisable(GL_DEPTH_TEST);
    DrawLines(frame.Splines.First, kFirstPathColour);
    DrawLines(frame.Splines.Second, kSecondPathColour);
    glEnable(GL_DEPTH_TEST);
}

void DrawSimpleModel(const std::vector<tMapObjTriangle>& triangles) {
    if (triangles.empty()) return;
    const tMapObjVertex& first = triangles.front().Corners[0];
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(tMapObjVertex), &first.X);
    glColorPointer(3, GL_UNSIGNED_BYTE, sizeof(tMapObjVertex), &first.R);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size() * 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawObject(const tObjectDraw& draw, const tTextureList& textures, Features features) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(draw.Transform.data());
    switch (draw.Kind) {
        case tObjectDrawKind::RealModel:
            DrawRealModel(*draw.Model, textures, features);
            if (draw.SelectionBox) DrawSelectionBox(draw.Box);
            break;
        case tObjectDrawKind::SimpleModel:
            DrawSimpleModel(draw.Brightened.empty() ? draw.Simple->Triangles : draw.Brightened);
            break;
        case tObjectDrawKind::Nothing: break;
    }
    glPopMatrix();
}

}  // namespace

TSceneView::TSceneView(EditorState& state, Prompter& prompter, QWidget* parent)
    : QWidget(parent), state_(state), prompter_(prompter), files_(std::make_unique<GameFiles>(state)) {
    setMinimumSize(200, 150);
    setFocusPolicy(Qt::StrongFocus);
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
}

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
    if (surface_ != nullptr) surface_->update();
}

void TSceneView::FormResize() {
    // The GL widget sets its viewport to its new size before it draws.
    if (surface_ != nullptr) surface_->setGeometry(rect());
    Draww();
}

void TSceneView::resizeEvent(QResizeEvent*) { FormResize(); }

void TSceneView::SetPictureVisible(bool visible) {
    picture_ = visible;
    if (surface_ != nullptr) surface_->setVisible(!visible);
    update();
    Draww();
}

QImage TSceneView::GrabFrame() {
    if (surface_ == nullptr) return {};
    QImage frame = surface_->grabFramebuffer();
    surface_->makeCurrent();
    return frame;
}

void TSceneView::ReadSimpleModels() {
    try {
        ReadMapObj(state_.ProgramFolder / "MapObj.txt", simple_, prompter_);
    } catch (const std::exception& error) {
        prompter_.Tell("Error", error.what(), MessageKind::Error);
    }
}

void TSceneView::ReloadSimpleModels() {
    try {
        ReloadMapObj(state_.ProgramFolder / "MapObj.txt", simple_, prompter_);
    } catch (const std::exception& error) {
        prompter_.Tell("Error", error.what(), MessageKind::Error);
    }
}

void TSceneView::InitRenderer() {
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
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
    const bool missionOpen = mission >= 0 && static_cast<std::size_t>(mission) < state_.Missions.Missions.size();
    tFrameInputs in;
    in.Map = &state_.Terrain;
    in.Camera = &camera_;
    in.PanelWidth = width();
    in.PanelHeight = height();
    in.Settings = &settings_;
    in.DrawRealObjects = state_.View.DrawRealObjects;
    in.WorldObjectsVisible = state_.View.WorldObjectsVisible;
    in.MissionObjectsVisible = state_.View.MissionObjectsVisible;
    in.WorldRoot = state_.WorldRoot.get();
    in.MissionRoot = missionOpen ? state_.Missions.Missions[static_cast<std::size_t>(mission)].get() : nullptr;
    in.SelectedNode = state_.ObjectSelected ? state_.SelectedObject : nullptr;
    in.FeatureSet = state_.Build;
    in.SimpleModels = &simple_;
    in.Models = models_.get();
    in.ObjectRuleFrom = state_.Document.ObjectRuleFrom;
    in.ObjectRuleTo = state_.Document.ObjectRuleTo;
    in.Sink = &state_.Sink;
    const tFrame frame = BuildFrame(in);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The camera lives in the projection matrix; the modelview matrix only places objects.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const tProjection& p = frame.Projection;
    gluPerspective(p.FieldOfView, p.Aspect, p.Near, p.Far);
    gluLookAt(p.Eye[0], p.Eye[1], p.Eye[2], p.Centre[0], p.Centre[1], p.Centre[2], p.Up[0], p.Up[1], p.Up[2]);
    glMatrixMode(GL_MODELVIEW);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    DrawColouredTriangles(frame.Dome);
    DrawTerrain(frame, state_.Terrain);
    DrawMeshOverlay(frame, meshTexture_);

    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_FILL);
    DrawSplines(frame);
    if (frame.ObjectsThroughTerrain) glDisable(GL_DEPTH_TEST);
    for (const tObjectDraw& draw : frame.Objects) DrawObject(draw, models_->Textures(), state_.Build);
    glEnable(GL_DEPTH_TEST);

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    if (!frame.Sea.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        DrawColouredTriangles(frame.Sea);
    }
    glFlush();
}

void TSceneView::mousePressEvent(QMouseEvent* event) {
    const tViewPointer pointer = PointerOf(event);
    mouse_.PressX = pointer.X;
    mouse_.PressY = pointer.Y;
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (state_.Mode != tEditMode::emObject || ctrl || pointer.Shift) {
        PointerMove(pointer, ctrl);
    } else if (ObjectPress) {
        ObjectPress(pointer);
    }
}

void TSceneView::mouseMoveEvent(QMouseEvent* event) {
    PointerMove(PointerOf(event), event->modifiers().testFlag(Qt::ControlModifier));
}

void TSceneView::PointerMove(const tViewPointer& pointer, bool ctrl) {
    switch (ctrl ? tEditMode::emCamera : state_.Mode) {
        case tEditMode::emCamera:
            FlyAround(camera_, mouse_, pointer.X, pointer.Y, pointer.Buttons, settings_.VisitorMode,
                      settings_.DrawDome);
            Draww();
            break;
        case tEditMode::emHeight:
        case tEditMode::emLight:
        case tEditMode::emTriangle:
            if (TerrainMove) TerrainMove(pointer);
            break;
        case tEditMode::emObject:
            if ((std::abs(pointer.X - mouse_.PressX) > 4 || std::abs(pointer.Y - mouse_.PressY) > 4) && ObjectDrag) {
                ObjectDrag(pointer);
            }
            break;
    }
}

}  // namespace quarnel
