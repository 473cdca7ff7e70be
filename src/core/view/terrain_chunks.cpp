#include "core/view/terrain_chunks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/view/scene_geometry.h"

namespace quarnel {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

void WriteVertices(const TMap& map, const tGridRegion& block, float* out) {
    for (int j = block.Y0; j < block.Y1; ++j) {
        const float y = map.YOffset + static_cast<float>(j) * map.Stretch;
        const float* heights = map.Heights.data() + map.Index(0, j);
        for (int i = block.X0; i < block.X1; ++i) {
            *out++ = map.XOffset + static_cast<float>(i) * map.Stretch;
            *out++ = y;
            *out++ = heights[i];
            *out++ = 1.0f;
        }
    }
}

int tTerrainChunks::RowsOf(int band) const { return std::min(kBandRows, sizeY_ - 1 - FirstRow(band)); }

void tTerrainChunks::Build(const TMap& map) {
    sizeX_ = std::max(map.SizeX, 0);
    sizeY_ = std::max(map.SizeY, 0);
    const int cellsX = sizeX_ - 1, cellsY = sizeY_ - 1;
    bands_.clear();
    bounds_.clear();
    chunkColumns_ = cellsX > 0 ? (cellsX + kChunkColumns - 1) / kChunkColumns : 0;
    const int bands = cellsX > 0 && cellsY > 0 ? (cellsY + kBandRows - 1) / kBandRows : 0;
    bands_.resize(static_cast<std::size_t>(bands));
    bounds_.resize(static_cast<std::size_t>(bands) * static_cast<std::size_t>(chunkColumns_));
    bandChanged_.assign(static_cast<std::size_t>(bands), true);
    for (int b = 0; b < bands; ++b) {
        BuildBand(map, b);
        BuildBounds(map, b, 0, chunkColumns_ - 1);
    }
    changedVertices_ = {0, 0, sizeX_, sizeY_};
    flags_ = map.Flags;
}

void tTerrainChunks::BuildBand(const TMap& map, int b) {
    tBand& band = bands_[b];
    const int W = sizeX_, first = FirstRow(b), rows = RowsOf(b);
    const std::size_t rowStarts = static_cast<std::size_t>(chunkColumns_) + 1;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint16_t>& out = band.Indices[pass];
        std::vector<std::uint32_t>& starts = band.Starts[pass];
        out.clear();
        starts.assign(rowStarts * static_cast<std::size_t>(rows), 0);
        const auto triangle = [&out](int a, int b2, int c) {
            out.push_back(static_cast<std::uint16_t>(a));
            out.push_back(static_cast<std::uint16_t>(b2));
            out.push_back(static_cast<std::uint16_t>(c));
        };
        for (int r = 0; r < rows; ++r) {
            const int y = first + r;
            const std::uint8_t* flags = map.Flags.data() + static_cast<std::size_t>(y) * W;
            for (int c = 0; c < chunkColumns_; ++c) {
                starts[rowStarts * r + c] = static_cast<std::uint32_t>(out.size());
                const int x1 = std::min((c + 1) * kChunkColumns, W - 1);
                for (int x = c * kChunkColumns; x < x1; ++x) {
                    const int p00 = r * W + x, p10 = p00 + 1, p01 = p00 + W, p11 = p01 + 1;
                    CellTriangles(pass, flags[x] & kTriangleBits, p00, p10, p01, p11, triangle);
                }
            }
            starts[rowStarts * r + chunkColumns_] = static_cast<std::uint32_t>(out.size());
        }
    }
    bandChanged_[b] = true;
}

void tTerrainChunks::BuildBounds(const TMap& map, int b, int column0, int column1) {
    const int first = FirstRow(b), last = first + RowsOf(b);
    for (int c = column0; c <= column1; ++c) {
        const int x0 = c * kChunkColumns, x1 = std::min(x0 + kChunkColumns, sizeX_ - 1);
        float low = kInf, high = -kInf;
        bool unordered = false;
        for (int y = first; y <= last; ++y) {
            const float* row = map.Heights.data() + static_cast<std::size_t>(y) * sizeX_;
            for (int x = x0; x <= x1; ++x) {
                unordered |= std::isnan(row[x]);
                low = std::min(low, row[x]);
                high = std::max(high, row[x]);
            }
        }
        if (unordered) low = -kInf, high = kInf;
        bounds_[Chunk(b, c)] = {low, high};
    }
}

void tTerrainChunks::Update(const TMap& map, const tGridRegion& entries) {
    if (!Fits(map)) {
        Build(map);
        return;
    }
    const int x0 = std::max(entries.X0, 0), y0 = std::max(entries.Y0, 0);
    const int x1 = std::min(entries.X1, sizeX_), y1 = std::min(entries.Y1, sizeY_);
    if (x0 >= x1 || y0 >= y1 || bands_.empty()) return;
    const tGridRegion block{x0, y0, x1, y1};
    if (changedVertices_.Empty()) {
        changedVertices_ = block;
    } else {
        changedVertices_.Include(block);
    }
    // A vertex on a band's or chunk's edge belongs to both sides.
    const int lastBand = Bands() - 1, lastColumn = chunkColumns_ - 1;
    const int b0 = std::clamp((y0 - 1) / kBandRows, 0, lastBand), b1 = std::clamp((y1 - 1) / kBandRows, 0, lastBand);
    const int c0 = std::clamp((x0 - 1) / kChunkColumns, 0, lastColumn);
    const int c1 = std::clamp((x1 - 1) / kChunkColumns, 0, lastColumn);
    for (int b = b0; b <= b1; ++b) BuildBounds(map, b, c0, c1);
    // A cell's flags belong to the band of its row; only new flags make new indices.
    int built = -1;
    for (int y = y0; y < y1; ++y) {
        const std::size_t from = map.Index(x0, y), to = map.Index(x1, y);
        if (!std::equal(map.Flags.begin() + static_cast<std::ptrdiff_t>(from),
                        map.Flags.begin() + static_cast<std::ptrdiff_t>(to),
                        flags_.begin() + static_cast<std::ptrdiff_t>(from))) {
            std::copy(map.Flags.begin() + static_cast<std::ptrdiff_t>(from),
                      map.Flags.begin() + static_cast<std::ptrdiff_t>(to),
                      flags_.begin() + static_cast<std::ptrdiff_t>(from));
            const int b = std::min(y / kBandRows, lastBand);
            if (b != built) BuildBand(map, b);
            built = b;
        }
    }
}

void tTerrainChunks::ReleaseIndices(int band) {
    for (auto& indices : bands_[band].Indices) std::vector<std::uint16_t>().swap(indices);
}

std::vector<int> tTerrainChunks::TakeChangedBands() {
    std::vector<int> changed;
    for (int b = 0; b < Bands(); ++b) {
        if (bandChanged_[b]) changed.push_back(b);
        bandChanged_[b] = false;
    }
    return changed;
}

tGridRegion tTerrainChunks::TakeChangedVertices() {
    const tGridRegion changed = changedVertices_;
    changedVertices_ = {};
    return changed;
}

namespace {

// Appends a run, joining it to the one before when they touch.
void AddRun(std::vector<tIndexRun>& runs, std::uint32_t offset, std::uint32_t count) {
    if (count == 0) return;
    if (!runs.empty() && runs.back().Offset + runs.back().Count == offset) {
        runs.back().Count += count;
    } else {
        runs.push_back({offset, count});
    }
}

// The runs of one band for the chunks marked visible, row by row.
void BandRuns(const tTerrainChunks& chunks, int b, const std::vector<char>& visible, tTerrainDrawList::tBandRuns& out) {
    const tTerrainChunks::tBand& band = chunks.Band(b);
    const std::size_t rowStarts = static_cast<std::size_t>(chunks.ChunkColumns()) + 1;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<std::uint32_t>& starts = band.Starts[pass];
        for (int r = 0; r < chunks.RowsOf(b); ++r) {
            for (int c = 0; c < chunks.ChunkColumns(); ++c) {
                if (!visible[static_cast<std::size_t>(c)]) continue;
                const std::uint32_t from = starts[rowStarts * r + c], to = starts[rowStarts * r + c + 1];
                AddRun(out.Runs[pass], from, to - from);
            }
        }
    }
}

}  // namespace

tTerrainDrawList VisibleRuns(const tTerrainChunks& chunks, const TMap& map, const std::array<double, 16>& m) {
    // The six planes as rows of the clip matrix: w ± x, w ± y, w ± z, each >= 0 inside.
    std::array<std::array<double, 4>, 6> planes;
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 4; ++i) {
            planes[2 * k][i] = m[i * 4 + 3] + m[i * 4 + k];
            planes[2 * k + 1][i] = m[i * 4 + 3] - m[i * 4 + k];
        }
    }
    tTerrainDrawList list;
    std::vector<char> visible(static_cast<std::size_t>(chunks.ChunkColumns()));
    const double s = map.Stretch;
    for (int b = 0; b < chunks.Bands(); ++b) {
        const double y0 = map.YOffset + double(tTerrainChunks::FirstRow(b)) * s;
        const double y1 = map.YOffset + double(tTerrainChunks::FirstRow(b) + chunks.RowsOf(b)) * s;
        bool any = false;
        for (int c = 0; c < chunks.ChunkColumns(); ++c) {
            const double x0 = map.XOffset + double(c * tTerrainChunks::kChunkColumns) * s;
            const double x1 = map.XOffset + double(std::min((c + 1) * tTerrainChunks::kChunkColumns, map.SizeX - 1)) * s;
            const double z0 = chunks.ChunkLow(b, c), z1 = chunks.ChunkHigh(b, c);
            bool inside = true;
            if (std::isfinite(z0) && std::isfinite(z1) && std::isfinite(x0) && std::isfinite(x1) &&
                std::isfinite(y0) && std::isfinite(y1)) {
                for (const auto& p : planes) {
                    // The corner farthest inside; the box is outside when even that one is outside.
                    const double px = p[0] >= 0 ? x1 : x0, py = p[1] >= 0 ? y1 : y0, pz = p[2] >= 0 ? z1 : z0;
                    const double value = p[0] * px + p[1] * py + p[2] * pz + p[3];
                    const double scale =
                        std::abs(p[0] * px) + std::abs(p[1] * py) + std::abs(p[2] * pz) + std::abs(p[3]);
                    if (value < -1e-4 * scale) {
                        inside = false;
                        break;
                    }
                }
            }
            visible[static_cast<std::size_t>(c)] = inside;
            any |= inside;
        }
        if (!any) continue;
        tTerrainDrawList::tBandRuns runs;
        runs.Band = b;
        BandRuns(chunks, b, visible, runs);
        list.Bands.push_back(std::move(runs));
    }
    return list;
}

tTerrainDrawList AllRuns(const tTerrainChunks& chunks) {
    tTerrainDrawList list;
    const std::vector<char> visible(static_cast<std::size_t>(chunks.ChunkColumns()), 1);
    for (int b = 0; b < chunks.Bands(); ++b) {
        tTerrainDrawList::tBandRuns runs;
        runs.Band = b;
        BandRuns(chunks, b, visible, runs);
        list.Bands.push_back(std::move(runs));
    }
    return list;
}

}  // namespace quarnel
