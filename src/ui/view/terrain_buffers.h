#pragma once
// The GL side of the terrain arrays kept between frames: the vertex positions and each band's index
// arrays in buffer objects where the context has them (else client arrays), brought up to date from the
// changes told before each frame; the colours stay the grid's own light bytes.

#include <array>
#include <cstdint>
#include <vector>

#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"
#include "core/view/terrain_chunks.h"

class QOpenGLFunctions;

namespace quarnel {

class tTerrainBuffers {
public:
    // `bufferObjects` false keeps client arrays even where the context has buffer objects.
    explicit tTerrainBuffers(bool bufferObjects = true);
    ~tTerrainBuffers();
    tTerrainBuffers(const tTerrainBuffers&) = delete;
    tTerrainBuffers& operator=(const tTerrainBuffers&) = delete;

    // Entries inside `region` changed (heights or flags; a cell at its P00 entry).
    void Changed(const tGridRegion& region);
    // The grid may have changed anywhere: rebuilt before the next frame.
    void Replaced() { stale_ = true; }
    // The GL objects went with their context: forget them (a new context starts from scratch).
    void ContextLost();

    // With the view's context current: applies the changes told, then draws the chunks that meet the
    // frustum of the current projection matrix, pass by pass, and remembers them for DrawMeshPass.
    void DrawTerrain(const TMap& map);
    // The same triangles of one pass again (vertices only), for the mesh overlay.
    void DrawMeshPass(const TMap& map, int pass);
    // Applies the changes told to the arrays and buffers now (DrawTerrain does it first).
    void Sync(const TMap& map);

private:
    void DrawPass(const TMap& map, int pass, bool colours);

    tTerrainChunks chunks_;
    bool stale_ = true;
    std::vector<tGridRegion> pending_;
    tTerrainDrawList visible_;
    // Buffer objects, when the context has them.
    QOpenGLFunctions* gl_ = nullptr;
    bool allowBuffers_ = true;
    bool buffers_ = false;
    std::uint32_t vertexBuffer_ = 0;
    std::vector<std::array<std::uint32_t, 2>> indexBuffers_;
    // Client arrays otherwise.
    std::vector<float> vertices_;
    // glMultiDrawElements where the context has it (GL 1.4).
    void (*multiDraw_)(unsigned, const int*, unsigned, const void* const*, int) = nullptr;
    std::vector<int> counts_;
    std::vector<const void*> offsets_;
};

}  // namespace quarnel
