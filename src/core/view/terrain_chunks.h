#pragma once
// The terrain's arrays kept between frames, within a memory budget: bands of kBandRows cell rows, of which
// the bands a frame draws hold the chunk columns (kChunkColumns cells) it draws in a store of their own —
// interleaved vertices and colours, then each pass's indices, counted from the band's first held vertex.
// A change of heights or light rewrites only the vertices it touched; a change of flags drops the band,
// to be built again when drawn. When the held bands would exceed the budget, those drawn least recently
// are dropped first; a frame that needs more still draws every band, building it again where it must
// (then the band drawn last in the frame goes first, so that the next pass finds the others).
//
// Drawn pass by pass and band by band, row by row within a band, the triangles come in exactly the order
// of BuildTerrainArrays, so the frame's pixels are those of the arrays built from scratch.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/terrain/brushes.h"
#include "core/terrain/tmap.h"
#include "core/view/scene_geometry.h"
#include "core/view/view_frustum.h"

namespace quarnel {

// Where the held bands' arrays live (buffer objects of the view's context, or memory).
class tChunkStore {
public:
    virtual ~tChunkStore() = default;
    // The band's arrays, built anew: they replace whatever the band had.
    virtual void Store(int band, std::vector<std::byte> arrays) = 0;
    // Bytes from `offset` of the band's arrays changed.
    virtual void Patch(int band, std::size_t offset, std::span<const std::byte> bytes) = 0;
    virtual void Drop(int band) = 0;
};

// What the arrays of a held band hold and where: its vertices (tColouredVertex, the light bytes as the
// colour) row by row, Stride entries a row, then the indices of pass 0 and of pass 1.
struct tHeldBand {
    int Column0 = 0, Column1 = 0;  // chunk columns [Column0, Column1)
    int X0 = 0, Width = 0;         // vertex columns [X0, X0 + Width)
    // Entries a vertex row takes: a little more than Width where that keeps the renderer's cache of
    // transformed vertices (a power-of-two table keyed by vertex number) from mapping a vertex and the
    // one below it to the same place.
    int Stride = 0;
    int IndexBytes = 2;  // 2, or 4 when the band's vertices do not fit 16-bit numbers
    std::array<std::size_t, 2> IndexOffset{};  // per pass, bytes from the start of the arrays
    // Per pass, per cell row, per held column and one more: the chunk's first index within the pass.
    std::array<std::vector<std::uint32_t>, 2> Starts;
    std::vector<std::uint8_t> Flags;  // the held cells' flag bytes, row by row, the indices were built from
    std::size_t Bytes = 0;            // of the arrays
    std::uint64_t LastUse = 0;
};

class tTerrainChunks {
public:
    static constexpr int kBandRows = 8;
    static constexpr int kChunkColumns = 64;
    static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

    explicit tTerrainChunks(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}

    // Takes the grid's sizes and the chunks' height ranges; drops every held band.
    void Build(const TMap& map, tChunkStore& store);
    // Heights, light or flags changed inside `entries` (vertex entries; a cell's flags at its P00).
    // Rebuilds whole when the grid's size is not the one built.
    void Update(const TMap& map, const tGridRegion& entries, tChunkStore& store);
    bool Fits(const TMap& map) const { return map.SizeX == sizeX_ && map.SizeY == sizeY_; }

    // A frame begins: what Hold makes room for from now on, it takes from bands not drawn in it first.
    void NewFrame() { frameStart_ = uses_ + 1; }
    // Makes band `band` hold at least chunk columns [column0, column1), building its arrays for just
    // those when it does not, and counts it as drawn now. Before building, drops bands while the held bytes would exceed
    // the budget: the one drawn least recently before this frame, else the one drawn last in it.
    const tHeldBand& Hold(const TMap& map, int band, int column0, int column1, tChunkStore& store);
    // Null when the band holds nothing.
    const tHeldBand* Held(int band) const;
    std::size_t HeldBytes() const { return heldBytes_; }
    std::size_t Budget() const { return budget_; }

    int SizeX() const { return sizeX_; }
    int SizeY() const { return sizeY_; }
    int Bands() const { return static_cast<int>(held_.size()); }
    int ChunkColumns() const { return chunkColumns_; }
    // Cell rows of band b: [FirstRow(b), FirstRow(b) + RowsOf(b)); its vertices are rows FirstRow(b) to
    // FirstRow(b) + RowsOf(b), inclusive.
    static int FirstRow(int band) { return band * kBandRows; }
    int RowsOf(int band) const;

    // The lowest and highest height of a chunk's vertices; infinite for a chunk with a NaN height.
    float ChunkLow(int band, int column) const { return bounds_[Chunk(band, column)].first; }
    float ChunkHigh(int band, int column) const { return bounds_[Chunk(band, column)].second; }

    // A box that holds the triangles of every cell with a corner among `entries` (vertex entries; a
    // cell's flags count at its P00), with the heights the chunks' ranges give now: taken before and
    // after an Update, the two hold those triangles where they were and where they are. None when the
    // entries touch no cell.
    std::optional<tWorldBox> RegionBox(const TMap& map, const tGridRegion& entries) const;

private:
    std::size_t Chunk(int band, int column) const {
        return static_cast<std::size_t>(band) * static_cast<std::size_t>(chunkColumns_) + static_cast<std::size_t>(column);
    }
    void BuildBounds(const TMap& map, int band, int column0, int column1);
    void BuildBand(const TMap& map, int band, int column0, int column1, tChunkStore& store);
    void DropBand(int band, tChunkStore& store);

    int sizeX_ = 0, sizeY_ = 0, chunkColumns_ = 0;
    std::size_t budget_;
    std::size_t heldBytes_ = 0;
    std::uint64_t uses_ = 0;
    std::uint64_t frameStart_ = 1;
    std::vector<std::pair<float, float>> bounds_;
    // Per band; Bytes 0 when it holds nothing.
    std::vector<tHeldBand> held_;
};

// The vertices of `block` (vertex entries) as a held band keeps them, row by row.
void WriteBandVertices(const TMap& map, const tGridRegion& block, tColouredVertex* out);

// The chunks of the bands that meet a frustum: per such band, its columns [Column0, Column1) of which
// Shown[k] tells whether column Column0 + k is drawn.
struct tVisibleChunks {
    struct tBand {
        int Band = 0;
        int Column0 = 0, Column1 = 0;
        std::size_t Shown = 0;  // where the band's flags start in Flags
    };
    std::vector<tBand> Bands;
    std::vector<char> Flags;
    bool Shown(const tBand& band, int column) const { return Flags[band.Shown + static_cast<std::size_t>(column - band.Column0)] != 0; }
};

// The chunks whose box (the cells' ground square and the vertices' height range) meets the frustum
// (BoxMeets: nothing that could show is left out).
tVisibleChunks VisibleChunks(const tTerrainChunks& chunks, const TMap& map, const tFrustumPlanes& frustum);
// Every chunk, for a whole-terrain draw.
tVisibleChunks AllChunks(const tTerrainChunks& chunks);

// A run of indices to draw: `Count` indices from index `Offset` of a held band's pass.
struct tIndexRun {
    std::uint32_t Offset = 0, Count = 0;
};

// The runs of a held band's pass for the shown chunks of `band`, row by row, touching runs joined.
void BandRuns(const tHeldBand& held, const tVisibleChunks& visible, const tVisibleChunks::tBand& band, int rows,
              int pass, std::vector<tIndexRun>& out);

}  // namespace quarnel
