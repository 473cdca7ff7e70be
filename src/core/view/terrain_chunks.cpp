/*
 * Splits the height grid into bands of cell rows and chunks of columns, finds which chunks a view
 * can show, and turns those into vertex and index arrays handed to a store. Build measures each
 * chunk's height range without making arrays; VisibleChunks reads those ranges, Hold makes a
 * band's arrays for the columns wanted, and BandRuns picks the index runs to draw from them.
 * Update patches stored vertices or drops a band. The entries in held_ describe what the store
 * has, so storing or dropping a band changes both together.
 */
#include "core/view/terrain_chunks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quarnel {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Mesa's vertex cache is a table of 256 entries keyed by vertex number modulo 256: with a row length
// near a multiple of 256, a cell's upper corners would push out its lower ones, and each vertex would be
// transformed once per triangle instead of about twice in all.
int StrideFor(int width) {
    // A width of 250 gives 264, the next number whose remainder is 8, while 65 stays 65. The added
    // entries are padding that no index points at.
    int stride = width;
    while (stride % 256 < 8 || stride % 256 > 248) ++stride;
    return stride;
}

std::size_t RoundUp4(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

}  // namespace

void WriteBandVertices(const TMap& map, const tGridRegion& block, tColouredVertex* out) {
    for (int j = block.Y0; j < block.Y1; ++j) {
        const float y = map.YOffset + static_cast<float>(j) * map.Stretch;
        const float* heights = map.Heights.data() + map.Index(0, j);
        const tLightColor* light = map.Light.data() + map.Index(0, j);
        for (int i = block.X0; i < block.X1; ++i) {
            out->X = map.XOffset + static_cast<float>(i) * map.Stretch;
            out->Y = y;
            out->Z = heights[i];
            out->R = light[i].Red;
            out->G = light[i].Green;
            out->B = light[i].Blue;
            out->A = light[i].Reserved;
            ++out;
        }
    }
}

// The last band may be shorter: 20 vertex rows make 19 cell rows, so band 2 starts at row 16 and
// has 3.
int tTerrainChunks::RowsOf(int band) const { return std::min(kBandRows, sizeY_ - 1 - FirstRow(band)); }

void tTerrainChunks::Build(const TMap& map, tChunkStore& store) {
    // Dropping goes by the old held_ entries, so it has to come before they are replaced;
    // otherwise the store would keep arrays that nothing here tracks.
    for (int b = 0; b < Bands(); ++b) DropBand(b, store);
    sizeX_ = std::max(map.SizeX, 0);
    sizeY_ = std::max(map.SizeY, 0);
    const int cellsX = sizeX_ - 1, cellsY = sizeY_ - 1;
    // Rounded up, so a partial chunk counts: 129 vertex columns are 128 cells and 2 chunks, 130
    // are 129 cells and 3. A grid less than two vertices wide or high has no cells and gets no
    // bands.
    chunkColumns_ = cellsX > 0 ? (cellsX + kChunkColumns - 1) / kChunkColumns : 0;
    const int bands = cellsX > 0 && cellsY > 0 ? (cellsY + kBandRows - 1) / kBandRows : 0;
    held_.assign(static_cast<std::size_t>(bands), {});
    heldBytes_ = 0;
    bounds_.assign(static_cast<std::size_t>(bands) * static_cast<std::size_t>(chunkColumns_), {});
    for (int b = 0; b < bands; ++b) BuildBounds(map, b, 0, chunkColumns_ - 1);
}

void tTerrainChunks::BuildBounds(const TMap& map, int b, int column0, int column1) {
    const int first = FirstRow(b), last = first + RowsOf(b);
    for (int c = column0; c <= column1; ++c) {
        // Both ends are inclusive: vertices on a shared edge count for the chunks on either side,
        // since triangles of both use them.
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
        // Called in this argument order, std::min and std::max keep the old value when the new one
        // is NaN, so a NaN would vanish from the range. The infinite range stops the chunk from
        // being ruled out by height.
        if (unordered) low = -kInf, high = kInf;
        bounds_[Chunk(b, c)] = {low, high};
    }
}

void tTerrainChunks::DropBand(int b, tChunkStore& store) {
    tHeldBand& held = held_[static_cast<std::size_t>(b)];
    if (held.Bytes == 0) return;
    heldBytes_ -= held.Bytes;
    held = {};
    store.Drop(b);
}

const tHeldBand* tTerrainChunks::Held(int band) const {
    const tHeldBand& held = held_[static_cast<std::size_t>(band)];
    return held.Bytes != 0 ? &held : nullptr;
}

// The result refers to the band's entry in held_. A later Hold that drops this band to make room
// empties that entry, so draw from it first.
const tHeldBand& tTerrainChunks::Hold(const TMap& map, int b, int column0, int column1, tChunkStore& store) {
    tHeldBand& held = held_[static_cast<std::size_t>(b)];
    // Built for just the columns asked for: holding what it held before too would let a view that turns
    // round fill the budget with columns it no longer draws. Building a band costs a few percent of
    // drawing it.
    if (held.Bytes == 0 || column0 < held.Column0 || column1 > held.Column1) BuildBand(map, b, column0, column1, store);
    // Set after BuildBand, which replaces the entry and with it the old LastUse. NewFrame puts
    // frameStart_ one above the count so far, so a band held in the current frame has LastUse >=
    // frameStart_.
    held.LastUse = ++uses_;
    return held;
}

void tTerrainChunks::BuildBand(const TMap& map, int b, int column0, int column1, tChunkStore& store) {
    DropBand(b, store);
    tHeldBand held;
    const int W = sizeX_, first = FirstRow(b), rows = RowsOf(b);
    held.Column0 = column0;
    held.Column1 = column1;
    held.X0 = column0 * kChunkColumns;
    // Columns [1, 2) of a grid 100 vertices wide give X0 = 64 and min(128, 99) - 64 + 1 = 36
    // vertices, hence 35 cells; the right edge vertex is included.
    held.Width = std::min(column1 * kChunkColumns, W - 1) - held.X0 + 1;
    held.Stride = StrideFor(held.Width);
    const std::size_t vertexCount = static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(held.Stride);
    // Vertex numbers run from 0 to vertexCount - 1, so 65536 vertices still fit 16 bits. With nine
    // vertex rows, a stride of 7281 gives 65529 and two bytes, 7282 gives 65538 and four.
    held.IndexBytes = vertexCount <= 65536 ? 2 : 4;
    const int cells = held.Width - 1;
    held.Flags.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cells));
    for (int r = 0; r < rows; ++r) {
        std::memcpy(held.Flags.data() + static_cast<std::size_t>(r) * cells, map.Flags.data() + map.Index(held.X0, first + r),
                    static_cast<std::size_t>(cells));
    }

    const int columns = column1 - column0;
    // The extra entry holds the row's end, so a chunk's count is the next entry minus its own.
    // With 3 columns, chunk 1 of row 2 is at 4 * 2 + 1 = 9.
    const std::size_t rowStarts = static_cast<std::size_t>(columns) + 1;
    std::array<std::vector<std::uint32_t>, 2> indices;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t>& out = indices[pass];
        std::vector<std::uint32_t>& starts = held.Starts[pass];
        out.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cells) * 3);
        starts.assign(rowStarts * static_cast<std::size_t>(rows), 0);
        const auto triangle = [&out](std::uint32_t a, std::uint32_t b2, std::uint32_t c) {
            out.push_back(a);
            out.push_back(b2);
            out.push_back(c);
        };
        // Cells go out along the whole row, not chunk by chunk, to keep the drawing order; a
        // chunk's indices therefore lie in separate pieces, one per cell row.
        for (int r = 0; r < rows; ++r) {
            const std::uint8_t* flags = held.Flags.data() + static_cast<std::size_t>(r) * cells;
            for (int k = 0; k < columns; ++k) {
                starts[rowStarts * r + k] = static_cast<std::uint32_t>(out.size());
                const int x0 = k * kChunkColumns, x1 = std::min(x0 + kChunkColumns, cells);
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p00 = static_cast<std::uint32_t>(r * held.Stride + x), p10 = p00 + 1;
                    const std::uint32_t p01 = p00 + static_cast<std::uint32_t>(held.Stride), p11 = p01 + 1;
                    CellTriangles(pass, flags[x] & kTriangleBits, p00, p10, p01, p11, triangle);
                }
            }
            starts[rowStarts * r + columns] = static_cast<std::uint32_t>(out.size());
        }
    }

    const std::size_t vertexBytes = vertexCount * sizeof(tColouredVertex);
    held.IndexOffset[0] = vertexBytes;
    held.IndexOffset[1] = RoundUp4(vertexBytes + indices[0].size() * static_cast<std::size_t>(held.IndexBytes));
    held.Bytes = held.IndexOffset[1] + indices[1].size() * static_cast<std::size_t>(held.IndexBytes);
    std::vector<std::byte> arrays(held.Bytes);
    auto* vertices = reinterpret_cast<tColouredVertex*>(arrays.data());
    for (int r = 0; r <= rows; ++r) {
        WriteBandVertices(map, {held.X0, first + r, held.X0 + held.Width, first + r + 1},
                          vertices + static_cast<std::size_t>(r) * held.Stride);
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::byte* to = arrays.data() + held.IndexOffset[pass];
        if (held.IndexBytes == 4) {
            std::memcpy(to, indices[pass].data(), indices[pass].size() * sizeof(std::uint32_t));
        } else {
            auto* narrow = reinterpret_cast<std::uint16_t*>(to);
            for (const std::uint32_t index : indices[pass]) *narrow++ = static_cast<std::uint16_t>(index);
        }
    }

    // Room first. A frame that needs more than the budget draws its bands in the same order pass after
    // pass: dropping the band it drew last (rather than the first, which the next pass needs first) keeps
    // most of the others for the next pass.
    while (heldBytes_ + held.Bytes > budget_) {
        int victim = -1;
        bool before = false;
        for (int other = 0; other < Bands(); ++other) {
            const tHeldBand& o = held_[static_cast<std::size_t>(other)];
            if (other == b || o.Bytes == 0) continue;
            const bool old = o.LastUse < frameStart_;
            const std::uint64_t last = victim < 0 ? 0 : held_[static_cast<std::size_t>(victim)].LastUse;
            // Bands from before the frame go first, least recent leading; then those of this
            // frame, most recent leading. With frameStart_ 10 and last uses 4, 7, 12 and 15, the
            // order is 4, 7, 15, 12.
            if (victim < 0 || (old && !before) || (old && o.LastUse < last) || (!old && !before && o.LastUse > last)) {
                victim = other;
                before = old;
            }
        }
        // Nothing is left to drop: the new band is kept even if it alone is over the budget, so
        // heldBytes_ can exceed budget_.
        if (victim < 0) break;
        DropBand(victim, store);
    }
    heldBytes_ += held.Bytes;
    held_[static_cast<std::size_t>(b)] = std::move(held);
    store.Store(b, std::move(arrays));
}

void tTerrainChunks::Update(const TMap& map, const tGridRegion& entries, tChunkStore& store) {
    if (!Fits(map)) {
        Build(map, store);
        return;
    }
    const int x0 = std::max(entries.X0, 0), y0 = std::max(entries.Y0, 0);
    const int x1 = std::min(entries.X1, sizeX_), y1 = std::min(entries.Y1, sizeY_);
    if (x0 >= x1 || y0 >= y1 || held_.empty()) return;
    // A vertex on a band's or chunk's edge belongs to both sides.
    const int lastBand = Bands() - 1, lastColumn = chunkColumns_ - 1;
    // Subtracting 1 from the low end brings in the previous band on a shared row: a change to row
    // 8 alone gives bands 0 and 1. The clamp handles the grid's last vertex row, which starts no
    // band.
    const int b0 = std::clamp((y0 - 1) / kBandRows, 0, lastBand), b1 = std::clamp((y1 - 1) / kBandRows, 0, lastBand);
    const int c0 = std::clamp((x0 - 1) / kChunkColumns, 0, lastColumn);
    const int c1 = std::clamp((x1 - 1) / kChunkColumns, 0, lastColumn);
    std::vector<tColouredVertex> row;
    for (int b = b0; b <= b1; ++b) {
        // Needed for bands without arrays too, because VisibleChunks goes by these ranges whether
        // or not a band is held.
        BuildBounds(map, b, c0, c1);
        const tHeldBand& held = held_[static_cast<std::size_t>(b)];
        if (held.Bytes == 0) continue;
        const int first = FirstRow(b), rows = RowsOf(b), cells = held.Width - 1;
        // New flags for one of its cells make new indices: the band is built again when next drawn.
        bool newFlags = false;
        const int cx0 = std::max(x0, held.X0), cx1 = std::min(x1, held.X0 + cells);
        for (int y = std::max(y0, first); y < std::min(y1, first + rows) && cx0 < cx1 && !newFlags; ++y) {
            const std::uint8_t* now = map.Flags.data() + map.Index(cx0, y);
            const std::uint8_t* was = held.Flags.data() + static_cast<std::size_t>(y - first) * cells + (cx0 - held.X0);
            newFlags = !std::equal(now, now + (cx1 - cx0), was);
        }
        if (newFlags) {
            DropBand(b, store);
            continue;
        }
        const int vx0 = std::max(x0, held.X0), vx1 = std::min(x1, held.X0 + held.Width);
        if (vx0 >= vx1) continue;
        row.resize(static_cast<std::size_t>(vx1 - vx0));
        for (int y = std::max(y0, first); y < std::min(y1, first + rows + 1); ++y) {
            WriteBandVertices(map, {vx0, y, vx1, y + 1}, row.data());
            // Entries are counted with the padding: with X0 = 64 and a stride of 65, column 70 in
            // the band's row 2 is entry 2 * 65 + 6 = 136. Each row is patched by itself because
            // padding and unchanged columns can lie between rows.
            const std::size_t entry = static_cast<std::size_t>(y - first) * held.Stride + (vx0 - held.X0);
            store.Patch(b, entry * sizeof(tColouredVertex),
                        std::as_bytes(std::span<const tColouredVertex>(row.data(), row.size())));
        }
    }
}

std::optional<tWorldBox> tTerrainChunks::RegionBox(const TMap& map, const tGridRegion& entries) const {
    if (Bands() == 0 || chunkColumns_ == 0) return std::nullopt;
    // The vertices of the cells around the entries: one cell more on each side.
    const int x0 = std::max(entries.X0 - 1, 0), y0 = std::max(entries.Y0 - 1, 0);
    // These limits are inclusive vertices: a change to entry 5 alone gives 4 to 6, the corners of
    // cells 4 and 5.
    const int x1 = std::min(entries.X1, sizeX_ - 1), y1 = std::min(entries.Y1, sizeY_ - 1);
    if (x0 >= x1 || y0 >= y1) return std::nullopt;
    // The chunks whose vertices hold those: a vertex on an edge is in the chunk it starts, or the last.
    const int c0 = std::min(x0 / kChunkColumns, chunkColumns_ - 1), c1 = std::min(x1 / kChunkColumns, chunkColumns_ - 1);
    const int b0 = std::min(y0 / kBandRows, Bands() - 1), b1 = std::min(y1 / kBandRows, Bands() - 1);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int b = b0; b <= b1; ++b) {
        for (int c = c0; c <= c1; ++c) {
            low = std::min<double>(low, ChunkLow(b, c));
            high = std::max<double>(high, ChunkHigh(b, c));
        }
    }
    // The arrays place vertices in single precision: a few units of the last place more on each side.
    const double s = map.Stretch;
    const double ax = map.XOffset + x0 * s, bx = map.XOffset + x1 * s;
    const double ay = map.YOffset + y0 * s, by = map.YOffset + y1 * s;
    // With an offset of 1000 and a reach of 500 the margin is 0.0015. Heights go into the arrays
    // unchanged and need none.
    const double ex = 1e-6 * (std::abs(map.XOffset) + std::max(std::abs(x0 * s), std::abs(x1 * s)));
    const double ey = 1e-6 * (std::abs(map.YOffset) + std::max(std::abs(y0 * s), std::abs(y1 * s)));
    return tWorldBox{{std::min(ax, bx) - ex, std::min(ay, by) - ey, low},
                     {std::max(ax, bx) + ex, std::max(ay, by) + ey, high}};
}

tVisibleChunks VisibleChunks(const tTerrainChunks& chunks, const TMap& map, const tFrustumPlanes& frustum) {
    tVisibleChunks list;
    std::vector<char> shown(static_cast<std::size_t>(chunks.ChunkColumns()));
    const double s = map.Stretch;
    for (int b = 0; b < chunks.Bands(); ++b) {
        const double y0 = map.YOffset + double(tTerrainChunks::FirstRow(b)) * s;
        const double y1 = map.YOffset + double(tTerrainChunks::FirstRow(b) + chunks.RowsOf(b)) * s;
        int first = -1, last = -1;
        for (int c = 0; c < chunks.ChunkColumns(); ++c) {
            const double x0 = map.XOffset + double(c * tTerrainChunks::kChunkColumns) * s;
            const double x1 = map.XOffset + double(std::min((c + 1) * tTerrainChunks::kChunkColumns, map.SizeX - 1)) * s;
            const bool inside = BoxMeets(frustum, {{x0, y0, chunks.ChunkLow(b, c)}, {x1, y1, chunks.ChunkHigh(b, c)}});
            shown[static_cast<std::size_t>(c)] = inside;
            if (inside) {
                if (first < 0) first = c;
                last = c;
            }
        }
        if (first < 0) continue;
        // Flags.size() is read before the flags are added, which makes it the band's start.
        // Columns are trimmed to the first and last shown: 0 1 0 1 0 gives columns [1, 4) and
        // flags 1 0 1.
        list.Bands.push_back({b, first, last + 1, list.Flags.size()});
        list.Flags.insert(list.Flags.end(), shown.begin() + first, shown.begin() + last + 1);
    }
    return list;
}

tVisibleChunks AllChunks(const tTerrainChunks& chunks) {
    tVisibleChunks list;
    for (int b = 0; b < chunks.Bands(); ++b) {
        list.Bands.push_back({b, 0, chunks.ChunkColumns(), list.Flags.size()});
        list.Flags.insert(list.Flags.end(), static_cast<std::size_t>(chunks.ChunkColumns()), 1);
    }
    return list;
}

// Needs held to cover the columns of band, as it does after a Hold for them, and rows to be that
// band's RowsOf, since both go straight into the index of starts.
void BandRuns(const tHeldBand& held, const tVisibleChunks& visible, const tVisibleChunks::tBand& band, int rows,
              int pass, std::vector<tIndexRun>& out) {
    out.clear();
    const std::vector<std::uint32_t>& starts = held.Starts[pass];
    const std::size_t rowStarts = static_cast<std::size_t>(held.Column1 - held.Column0) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = band.Column0; c < band.Column1; ++c) {
            if (!visible.Shown(band, c)) continue;
            const std::size_t at = rowStarts * r + static_cast<std::size_t>(c - held.Column0);
            const std::uint32_t from = starts[at], count = starts[at + 1] - from;
            if (count == 0) continue;
            // Touching runs join, so that a row of shown chunks is one run.
            if (!out.empty() && out.back().Offset + out.back().Count == from) {
                // Runs join across rows as well when all held columns are shown, because a row's
                // end entry equals the next row's start. Starts of 0, 192 and 384 with both chunks
                // shown give {0, 384}; with the first hidden, {192, 192}.
                out.back().Count += count;
            } else {
                out.push_back({from, count});
            }
        }
    }
}

}  // namespace quarnel
