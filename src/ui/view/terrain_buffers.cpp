#include "ui/view/terrain_buffers.h"

#include <GL/gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <cstdint>

namespace quarnel {

namespace {

constexpr std::size_t kVertexBytes = 4 * sizeof(float);

}  // namespace

tTerrainBuffers::tTerrainBuffers(bool bufferObjects) : allowBuffers_(bufferObjects) {}
tTerrainBuffers::~tTerrainBuffers() = default;

void tTerrainBuffers::Changed(const tGridRegion& region) {
    if (!region.Empty()) pending_.push_back(region);
}

void tTerrainBuffers::ContextLost() {
    gl_ = nullptr;
    buffers_ = false;
    vertexBuffer_ = 0;
    indexBuffers_.clear();
    multiDraw_ = nullptr;
    stale_ = true;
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
        chunks_.Build(map);
        stale_ = false;
    } else {
        for (const tGridRegion& region : pending_) chunks_.Update(map, region);
    }
    pending_.clear();

    const tGridRegion changed = chunks_.TakeChangedVertices();
    const std::vector<int> bands = chunks_.TakeChangedBands();
    if (!buffers_) {
        vertices_.resize(map.VertexCount() * 4);
        for (int y = changed.Y0; y < changed.Y1; ++y) {
            WriteVertices(map, {changed.X0, y, changed.X1, y + 1}, vertices_.data() + map.Index(changed.X0, y) * 4);
        }
        return;
    }
    vertices_.clear();
    vertices_.shrink_to_fit();
    if (vertexBuffer_ == 0) gl_->glGenBuffers(1, &vertexBuffer_);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    const bool whole = changed == tGridRegion{0, 0, chunks_.SizeX(), chunks_.SizeY()};
    if (whole) {
        gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(map.VertexCount() * kVertexBytes), nullptr,
                          GL_STATIC_DRAW);
    }
    // Whole rows a few at a time, so that no second copy of the grid is ever held; a block row by row.
    std::vector<float> part;
    const int step = whole ? 64 : 1;
    for (int y = changed.Y0; y < changed.Y1; y += step) {
        const tGridRegion rows{changed.X0, y, changed.X1, std::min(changed.Y1, y + step)};
        part.resize(static_cast<std::size_t>(rows.X1 - rows.X0) * static_cast<std::size_t>(rows.Y1 - rows.Y0) * 4);
        WriteVertices(map, rows, part.data());
        gl_->glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(map.Index(rows.X0, y) * kVertexBytes),
                             static_cast<GLsizeiptr>(part.size() * sizeof(float)), part.data());
    }
    gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (indexBuffers_.size() != static_cast<std::size_t>(chunks_.Bands())) {
        for (auto& pair : indexBuffers_) gl_->glDeleteBuffers(2, pair.data());
        indexBuffers_.assign(static_cast<std::size_t>(chunks_.Bands()), {0, 0});
        for (auto& pair : indexBuffers_) gl_->glGenBuffers(2, pair.data());
    }
    for (int b : bands) {
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<std::uint16_t>& indices = chunks_.Band(b).Indices[pass];
            gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers_[static_cast<std::size_t>(b)][pass]);
            gl_->glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                              indices.data(), GL_STATIC_DRAW);
        }
        chunks_.ReleaseIndices(b);
    }
    gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void tTerrainBuffers::DrawTerrain(const TMap& map) {
    Sync(map);
    std::array<double, 16> clip{}, projection{}, modelview{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview.data());
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) clip[c * 4 + r] += projection[k * 4 + r] * modelview[c * 4 + k];
        }
    }
    visible_ = VisibleRuns(chunks_, map, clip);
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
    const std::size_t W = static_cast<std::size_t>(chunks_.SizeX());
    // Client pointers mean addresses only while no buffer is bound; the widget may have left one bound.
    if (gl_ != nullptr) {
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    for (const tTerrainDrawList::tBandRuns& band : visible_.Bands) {
        const auto& runs = band.Runs[pass];
        if (runs.empty()) continue;
        const std::size_t firstVertex = static_cast<std::size_t>(tTerrainChunks::FirstRow(band.Band)) * W;
        // Vertex numbers count from the band's first row: the arrays start there.
        if (colours) glColorPointer(4, GL_UNSIGNED_BYTE, 0, map.Light.data() + firstVertex);
        // Index addresses: offsets into the bound buffer, or into the band's client array.
        std::uintptr_t indices = 0;
        if (buffers_) {
            gl_->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
            glVertexPointer(4, GL_FLOAT, 0, reinterpret_cast<const void*>(firstVertex * kVertexBytes));
            gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
            gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers_[static_cast<std::size_t>(band.Band)][pass]);
        } else {
            glVertexPointer(4, GL_FLOAT, 0, vertices_.data() + firstVertex * 4);
            indices = reinterpret_cast<std::uintptr_t>(chunks_.Band(band.Band).Indices[pass].data());
        }
        if (multiDraw_ != nullptr && runs.size() > 1) {
            counts_.clear();
            offsets_.clear();
            for (const tIndexRun run : runs) {
                counts_.push_back(static_cast<int>(run.Count));
                offsets_.push_back(reinterpret_cast<const void*>(indices + run.Offset * sizeof(std::uint16_t)));
            }
            multiDraw_(GL_TRIANGLES, counts_.data(), GL_UNSIGNED_SHORT, offsets_.data(), static_cast<int>(runs.size()));
        } else {
            for (const tIndexRun run : runs) {
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.Count), GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(indices + run.Offset * sizeof(std::uint16_t)));
            }
        }
    }
    if (buffers_) gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace quarnel
