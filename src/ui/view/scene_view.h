#pragma once
// The 3D view panel: draws the open map with OpenGL (Draww) on a GL widget that fills it, shows the
// program's picture while no map is open, and routes the mouse to the camera and the editing modes.
// Where the platform has no OpenGL the panel stays a plain widget: a window holding a GL widget that
// cannot get a context does not survive being painted.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/editor/editor_state.h"
#include "core/editor/pointer_routing.h"
#include "core/models/game_model_files.h"
#include "core/models/object_manager.h"
#include "core/platform/prompter.h"
#include "core/view/camera.h"
#include "core/view/frame_damage.h"
#include "core/view/renderer_settings.h"

namespace quarnel {

class GLTextureMaker;
class tTerrainBuffers;

// A pointer event handed to an editing mode: the position, the buttons and whether Shift is held.
struct tViewPointer {
    int X = 0;
    int Y = 0;
    tMouseButtons Buttons;
    bool Shift = false;
};

class TSceneView : public QWidget {
    Q_OBJECT
public:
    TSceneView(EditorState& state, Prompter& prompter, QWidget* parent = nullptr);
    ~TSceneView() override;

    // Draws one frame of the open map at the next chance; nothing before start-up ends or while no map
    // is open.
    void Draww();
    // Only the terrain changes told (TerrainChanged) need drawing: unless something else asks for a
    // whole frame before it is drawn, the next frame draws just the pixels they can touch and keeps the
    // rest of the last one.
    void DrawTerrainChanges();
    // "Frame whole map": the camera placed so that the whole terrain grid is in view, then Draww.
    void FrameWholeMap();
    // The viewport follows the panel's size, then Draww.
    void FormResize();
    void SetPictureVisible(bool visible);
    bool PictureVisible() const { return picture_; }
    // Whether InitRenderer got a GL context; false on platforms without OpenGL.
    bool RendererReady() const { return rendererReady_; }
    // Whether this platform can create the view's GL context at all.
    static bool OpenGLAvailable();
    // Draws a frame now and returns it; a null image without a GL context. The context stays current.
    QImage GrabFrame();

    // The terrain arrays kept between frames are told here what changed in the grid: the window forwards
    // the session's change events and the changes the session is not told about (a live brush step, a
    // command that changes the grid directly). A grid of another size is rebuilt without being told.
    void TerrainChanged(const tGridRegion& region);
    void TerrainReplaced();

    tCamera& Camera() { return camera_; }
    tMouseMemory& Mouse() { return mouse_; }
    tRendererSettings& Settings() { return settings_; }
    tModelLibrary& Models() { return *models_; }
    std::uint32_t MeshTexture() const { return meshTexture_; }

    // The editing modes' share of the mouse (the terrain brushes and object editing connect here).
    std::function<void(const tViewPointer&)> TerrainMove;
    std::function<void(const tViewPointer&)> ObjectPress;
    std::function<void(const tViewPointer&)> ObjectDrag;
    // A button was released, or the panel lost the keyboard focus: a stroke or a drag ends here.
    std::function<void()> GestureEnded;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The wheel and the arrow and page keys fly as the drags do, in every mode.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class GLSurface;
    friend class GLSurface;

    void InitRenderer();
    void DrawFrame();
    void Route(tPointerTarget target, const tViewPointer& pointer);

    EditorState& state_;
    Prompter& prompter_;
    tCamera camera_;
    tMouseMemory mouse_;
    tRendererSettings settings_;
    std::unique_ptr<GameModelFiles> files_;  // models and textures from the game
    std::unique_ptr<GLTextureMaker> textureMaker_;
    std::unique_ptr<tModelLibrary> models_;
    GLSurface* surface_ = nullptr;  // none without OpenGL
    std::unique_ptr<tTerrainBuffers> terrain_;
    std::uint32_t meshTexture_ = 0;
    // Whether a whole frame was asked for since the last frame, and how the last frame looked, if the
    // framebuffer still holds it.
    bool wholeAsked_ = true;
    std::optional<tFrameLook> lastLook_;
    bool picture_ = true;
    bool rendererReady_ = false;
};

}  // namespace quarnel
