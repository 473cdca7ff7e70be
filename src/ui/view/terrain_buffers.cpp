#include "ui/view/terrain_buffers.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstddef>
#include <cstring>

namespace quarnel {

namespace {

// Mesa's software renderer gathers the triangles it is sent until a flush (or until its store is full)
// before its threads rasterise them. Flushed after every 65536 triangles or so, the threads start early
// and work beside the thread that sends more, and the gathered triangles take a fraction of the memory:
// at 1024² from above a frame takes about three quarters of the time without, the first frame of a
// 4096² map about 45 MB less. Much more often, each flush's own cost (the tiles loaded and stored
// again) wins.
constexpr std::size_t kFlushIndices = 3 * 65536;
constexpr std::size_t kMostBoxes = 4096;

}  // namespace

tTerrainBuffers::tTerrainBuffers(bool bufferObjects, std::size_t budgetBytes)
    : chunks_(budgetBytes), allowBuffers_(bufferObjects) {}
tTerrainBuffers::~tTerrainBuffers() = default;

void tTerrainBuffers::Changed(const tGridRegion& region) {
    if (!region.Empty()) pending_.push_back(region);
}

void tTerrainBuffers::ContextLost() {
    gl_ = nullptr;
    buffers_ = false;
    bufferIds_.clear();
    memory_.clear();
    multiDraw_ = nullptr;
    stale_ = true;
}

void tTerrainBuffers::Store(int band, std::vector<std::byte> arrays) {
    const auto b = static_cast<std::size_t>(band);
    if (!buffers_) {
        memory_[b] = std::move(arrays);
        return;
    }
    if (bufferIds_[b] == 0) gl_->glGenBuffers(1, &bufferIds_[b]);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, bufferIds_[b]);
    gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(arrays.size()), arrays.data(), GL_STATIC_DRAW);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void tTerrainBuffers::Patch(int band, std::size_t offset, std::span<const std::byte> bytes) {
    const auto b = static_cast<std::size_t>(band);
    if (!buffers_) {
        std::memcpy(memory_[b].data() + offset, bytes.data(), bytes.size());
        return;
    }
    gl_->glBindBuffer(GL_ARRAY_BUFFER, bufferIds_[b]);
    gl_->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes.size()),
                         bytes.data());
    gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void tTerrainBuffers::Drop(int band) {
    const auto b = static_cast<std::size_t>(band);
    if (b < memory_.size()) std::vector<std::byte>().swap(memory_[b]);
    if (b < bufferIds_.size() && bufferIds_[b] != 0) {
        if (gl_ != nullptr) gl_->glDeleteBuffers(1, &bufferIds_[b]);
        bufferIds_[b] = 0;
    }
}

void tTerrainBuffers::Sync(const TMap& map) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (gl_ == nullptr && context != nullptr) {
        gl_ = context->functions();
        buffers_ = allowBuffers_ && gl_->hasOpenGLFeature(QOpenGLFunctions::Buffers);
        const auto format = context->format();
        if (format.majorVersion() > 1 || format.minorVersion() >= 4) {
            multiDraw_ = reinterpret_cast<decltype(multiDraw_)>(context->getProcAddress("glMultiDrawElements"));
        }
    }
    if (stale_ || !chunks_.Fits(map)) {
        chunks_.Build(map, *this);
        bufferIds_.assign(static_cast<std::size_t>(chunks_.Bands()), 0);
        memory_.assign(static_cast<std::size_t>(chunks_.Bands()), {});
        stale_ = false;
        damage_ = {true, {}};
    } else if (!pending_.empty()) {
        // The chunks' height ranges are those of the arrays until the changes come in: the boxes before
        // and after hold the changed triangles where they were drawn and where they are now.
        before_.clear();
        for (const tGridRegion& region : pending_) before_.push_back(chunks_.RegionBox(map, region));
        for (const tGridRegion& region : pending_) chunks_.Update(map, region, *this);
        for (std::size_t k = 0; k < pending_.size() && !damage_.Whole; ++k) {
            std::optional<tWorldBox> box = chunks_.RegionBox(map, pending_[k]);
            if (!box) continue;
            if (before_[k]) box->Include(*before_[k]);
            damage_.Boxes.push_back(*box);
        }
        // Changes without frames to take them (arrays kept up to date for a view not drawn): past this
        // many, the next frame is drawn whole anyway.
        if (damage_.Boxes.size() > kMostBoxes) damage_ = {true, {}};
    }
    pending_.clear();
}

tTerrainDamage tTerrainBuffers::TakeDamage() {
    tTerrainDamage damage = std::move(damage_);
    damage_ = {};
    return damage;
}

tClipMatrix CurrentClipMatrix() {
    tClipMatrix clip{}, projection{}, modelview{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) clip[c * 4 + r] += projection[k * 4 + r] * modelview[c * 4 + k];
        }
    }
    return clip;
}

void tTerrainBuffers::DrawTerrain(const TMap& map, const tFrustumPlanes& frustum) {
    Sync(map);
    visible_ = VisibleChunks(chunks_, map, frustum);
    chunks_.NewFrame();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    DrawPass(map, 0, true);
    DrawPass(map, 1, true);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void tTerrainBuffers::DrawMeshPass(const TMap& map, int pass) {
    glEnableClientState(GL_VERTEX_ARRAY);
    DrawPass(map, pass, false);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void tTerrainBuffers::DrawPass(const TMap& map, int pass, bool colours) {
    // Client pointers mean addresses only while no buffer is bound; the widget may have left one bound.
    if (gl_ != nullptr) {
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (const tVisibleChunks::tBand& band : visible_.Bands) {
        // Held now, though a band drawn before in this frame may have gone to make room.
        const tHeldBand& held = chunks_.Hold(map, band.Band, band.Column0, band.Column1, *this);
        BandRuns(held, visible_, band, chunks_.RowsOf(band.Band), pass, runs_);
        if (runs_.empty()) continue;
        // Addresses: offsets into the band's buffer object, or into its arrays in memory.
        std::uintptr_t base = 0;
        if (buffers_) {
            const std::uint32_t id = bufferIds_[static_cast<std::size_t>(band.Band)];
            gl_->glBindBuffer(GL_ARRAY_BUFFER, id);
            gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, id);
        } else {
            base = reinterpret_cast<std::uintptr_t>(memory_[static_cast<std::size_t>(band.Band)].data());
        }
        const auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
        glVertexPointer(3, GL_FLOAT, sizeof(tColouredVertex), at(0));
        if (colours) glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(tColouredVertex), at(offsetof(tColouredVertex, R)));
        const std::size_t indices = held.IndexOffset[pass];
        const GLenum type = held.IndexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        const auto size = static_cast<std::size_t>(held.IndexBytes);
        if (multiDraw_ != nullptr && runs_.size() > 1) {
            counts_.clear();
            offsets_.clear();
            for (const tIndexRun run : runs_) {
                counts_.push_back(static_cast<int>(run.Count));
                offsets_.push_back(at(indices + run.Offset * size));
            }
            multiDraw_(GL_TRIANGLES, counts_.data(), type, offsets_.data(), static_cast<int>(runs_.size()));
        } else {
            for (const tIndexRun run : runs_) {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.Count), type, at(indices + run.Offset * size));
            }
        }
        for (const tIndexRun run : runs_) unflushed_ += run.Count;
        if (unflushed_ >= kFlushIndices) {
            glFlush();
            unflushed_ = 0;
        }
    }
    if (buffers_) {
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

}  // namespace quarnel
