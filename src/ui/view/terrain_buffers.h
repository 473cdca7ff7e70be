#pragma once
// The GL side of the terrain arrays kept between frames: each held band's vertices, colours and indices
// in one buffer object where the context has them (else in memory, as client arrays), brought up to date
// from the changes told before each frame, built when a frame draws a band that holds nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"
#include "core/view/terrain_chunks.h"

class QOpenGLFunctions;

namespace quarnel {

// The clip matrix (projection x modelview) of the current GL context.
tClipMatrix CurrentClipMatrix();

// The terrain changes brought into the arrays since they were last asked for: boxes that hold the changed
// triangles where they were before and where they are now, or the whole terrain built anew.
struct tTerrainDamage {
    bool Whole = false;
    std::vector<tWorldBox> Boxes;
};

class tTerrainBuffers : private tChunkStore {
public:
    // `bufferObjects` false keeps client arrays even where the context has buffer objects; the held
    // bands' arrays stay within `budgetBytes` unless one frame draws more.
    explicit tTerrainBuffers(bool bufferObjects = true, std::size_t budgetBytes = tTerrainChunks::kDefaultBudget);
    ~tTerrainBuffers() override;
    tTerrainBuffers(const tTerrainBuffers&) = delete;
    tTerrainBuffers& operator=(const tTerrainBuffers&) = delete;

    // Entries inside `region` changed (heights, light or flags; a cell at its P00 entry).
    void Changed(const tGridRegion& region);
    // The grid may have changed anywhere: rebuilt before the next frame.
    void Replaced() { stale_ = true; }
    // The GL objects went with their context: forget them (a new context starts from scratch).
    void ContextLost();

    // With the view's context current: applies the changes told, then draws the chunks that meet
    // `frustum` (the view's, or that of the pixels a frame draws), pass by pass, and remembers them for
    // DrawMeshPass.
    void DrawTerrain(const TMap& map, const tFrustumPlanes& frustum);
    // The same triangles of one pass again (vertices only), for the mesh overlay.
    void DrawMeshPass(const TMap& map, int pass);
    // Applies the changes told to the arrays and buffers now (DrawTerrain does it first).
    void Sync(const TMap& map);
    // What Sync brought in since the last call.
    tTerrainDamage TakeDamage();

    // Bytes of the held bands' arrays (in buffer objects or in memory).
    std::size_t HeldBytes() const { return chunks_.HeldBytes(); }

private:
    void Store(int band, std::vector<std::byte> arrays) override;
    void Patch(int band, std::size_t offset, std::span<const std::byte> bytes) override;
    void Drop(int band) override;
    void DrawPass(const TMap& map, int pass, bool colours);

    tTerrainChunks chunks_;
    bool stale_ = true;
    std::vector<tGridRegion> pending_;
    tTerrainDamage damage_{true, {}};
    std::vector<std::optional<tWorldBox>> before_;
    tVisibleChunks visible_;
    QOpenGLFunctions* gl_ = nullptr;
    bool allowBuffers_ = true;
    bool buffers_ = false;
    // Per band: its buffer object, or its arrays in memory.
    std::vector<std::uint32_t> bufferIds_;
    std::vector<std::vector<std::byte>> memory_;
    // glMultiDrawElements where the context has it (GL 1.4).
    void (*multiDraw_)(unsigned, const int*, unsigned, const void* const*, int) = nullptr;
    std::vector<tIndexRun> runs_;
    std::size_t unflushed_ = 0;  // indices drawn since the last flush
    std::vector<int> counts_;
    std::vector<const void*> offsets_;
};

}  // namespace quarnel
