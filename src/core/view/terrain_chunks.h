#pragma once
// The terrain's arrays kept between frames: bands of kBandRows cell rows, each with its own 16-bit index
// arrays (vertex numbers counted from the band's first vertex row), updated only where the grid changed,
// and the draw ranges of the chunks (kChunkColumns cells of a band) that meet the view frustum.
//
// Drawn pass by pass and band by band, row by row within a band, the triangles come in exactly the order
// of BuildTerrainArrays, so the frame's pixels are those of the arrays built from scratch.

#include <array>
#include <cstdint>
#include <vector>

#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"

namespace quarnel {

class tTerrainChunks {
public:
    static constexpr int kBandRows = 8;
    static constexpr int kChunkColumns = 64;

    // The triangles of one band: pass 0 the normal tiling, pass 1 the alternate one.
    struct tBand {
        std::array<std::vector<std::uint16_t>, 2> Indices;
        // Per pass, per cell row of the band, per chunk column and one more: where the chunk's indices
        // start in Indices; the row's last entry is where the next row starts.
        std::array<std::vector<std::uint32_t>, 2> Starts;
    };

    // Takes the whole grid; every band and vertex row counts as changed.
    void Build(const TMap& map);
    // Heights, light or flags changed inside `entries` (vertex entries; a cell's flags at its P00).
    // Rebuilds whole when the grid's size is not the one built.
    void Update(const TMap& map, const tGridRegion& entries);
    bool Fits(const TMap& map) const { return map.SizeX == sizeX_ && map.SizeY == sizeY_; }

    int SizeX() const { return sizeX_; }
    int SizeY() const { return sizeY_; }
    int Bands() const { return static_cast<int>(bands_.size()); }
    int ChunkColumns() const { return chunkColumns_; }
    // Cell rows of band b: [FirstRow(b), FirstRow(b) + RowsOf(b)); its vertices are rows FirstRow(b) to
    // FirstRow(b) + RowsOf(b), inclusive.
    static int FirstRow(int band) { return band * kBandRows; }
    int RowsOf(int band) const;
    const tBand& Band(int band) const { return bands_[band]; }
    // Frees a band's index arrays once they have been copied elsewhere (its starts stay); the next
    // change of the band builds them again.
    void ReleaseIndices(int band);

    // The lowest and highest height of a chunk's vertices; infinite for a chunk with a NaN height.
    float ChunkLow(int band, int column) const { return bounds_[Chunk(band, column)].first; }
    float ChunkHigh(int band, int column) const { return bounds_[Chunk(band, column)].second; }

    // What changed since the last Take: bands whose indices are new, and the block of vertices whose
    // positions may be new. Empty after Take.
    std::vector<int> TakeChangedBands();
    tGridRegion TakeChangedVertices();

private:
    std::size_t Chunk(int band, int column) const {
        return static_cast<std::size_t>(band) * static_cast<std::size_t>(chunkColumns_) + static_cast<std::size_t>(column);
    }
    void BuildBand(const TMap& map, int band);
    void BuildBounds(const TMap& map, int band, int column0, int column1);

    int sizeX_ = 0, sizeY_ = 0, chunkColumns_ = 0;
    std::vector<tBand> bands_;
    std::vector<std::pair<float, float>> bounds_;
    std::vector<bool> bandChanged_;
    tGridRegion changedVertices_;
    // The flags the bands were built from: a change of heights or light alone keeps the indices.
    std::vector<std::uint8_t> flags_;
};

// Four floats per vertex (x, y, height, 1) for the vertices of `block` row by row, as BuildTerrainArrays
// writes them.
void WriteVertices(const TMap& map, const tGridRegion& block, float* out);

// A run of indices to draw: `Count` indices from `Offset` in a band's pass array.
struct tIndexRun {
    std::uint32_t Offset = 0, Count = 0;
};

// What one frame draws of the terrain: per band that meets the frustum, per pass, the runs in order.
struct tTerrainDrawList {
    struct tBandRuns {
        int Band = 0;
        std::array<std::vector<tIndexRun>, 2> Runs;
    };
    std::vector<tBandRuns> Bands;
};

// The chunks whose box (the cells' ground square and the vertices' height range) is not wholly outside
// one of the six planes of the column-major clip matrix (projection × modelview); the planes are
// widened by a margin far above the rounding of GL's vertex transform, so nothing that could show is
// left out.
tTerrainDrawList VisibleRuns(const tTerrainChunks& chunks, const TMap& map, const std::array<double, 16>& clip);
// Every chunk, for a whole-terrain draw.
tTerrainDrawList AllRuns(const tTerrainChunks& chunks);

}  // namespace quarnel
