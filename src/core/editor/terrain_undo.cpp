/*
 * Undo steps for the terrain grid that work by exchange. A command holds the values that are not
 * in the session at the moment, and Do and Undo both swap them with the session's, so one Swap
 * serves both directions without a second copy. The Run functions make the steps: they close the
 * open step, keep the old values, run the caller's change, then record the step and tell the
 * listeners if there is something to keep. A swap only gives the right grid when the session is in
 * the state the step left, so steps must be undone and redone in the history's order.
 */
#include "core/editor/terrain_undo.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "core/editor/map_session.h"

namespace quarnel {
namespace {

// X1 and Y1 lie one past the last vertex. On a grid of 64 by 64, {-2, 60, 5, 70} becomes {0, 60,
// 5, 64}. A rectangle wholly outside gives the default region, so callers need to test only
// Empty().
tGridRegion Clipped(const TMap& map, const tGridRegion& region) {
    tGridRegion clipped{std::max(region.X0, 0), std::max(region.Y0, 0), std::min(region.X1, map.SizeX),
                        std::min(region.Y1, map.SizeY)};
    if (clipped.Empty()) return {};
    return clipped;
}

}  // namespace

tGridPatch tGridPatch::Capture(const TMap& map, const tGridRegion& region) {
    tGridPatch patch;
    patch.Region = Clipped(map, region);
    if (patch.Region.Empty()) return patch;
    const auto width = static_cast<std::size_t>(patch.Region.X1 - patch.Region.X0);
    const auto count = width * static_cast<std::size_t>(patch.Region.Y1 - patch.Region.Y0);
    patch.Heights.reserve(count);
    patch.Light.reserve(count);
    patch.Flags.reserve(count);
    for (int y = patch.Region.Y0; y < patch.Region.Y1; ++y) {
        // A row lies in one piece in each of the three arrays and at the same index, so one start
        // and end serve them all.
        const auto row = static_cast<std::ptrdiff_t>(map.Index(patch.Region.X0, y));
        const auto end = row + static_cast<std::ptrdiff_t>(width);
        patch.Heights.insert(patch.Heights.end(), map.Heights.begin() + row, map.Heights.begin() + end);
        patch.Light.insert(patch.Light.end(), map.Light.begin() + row, map.Light.begin() + end);
        patch.Flags.insert(patch.Flags.end(), map.Flags.begin() + row, map.Flags.begin() + end);
    }
    return patch;
}

void tGridPatch::SwapWith(TMap& map) {
    // The rectangle must fit whole. Clipping it here would shift the rows against the saved
    // arrays, so a grid that has become too small is left untouched.
    if (Region.Empty() || !(Clipped(map, Region) == Region)) return;
    const auto width = static_cast<std::size_t>(Region.X1 - Region.X0);
    std::size_t at = 0;
    // `at` counts in the patch, which has no gaps between rows: with a width of 3, the second row
    // takes the values 3 to 5, wherever that row starts in the grid.
    for (int y = Region.Y0; y < Region.Y1; ++y, at += width) {
        const auto row = static_cast<std::ptrdiff_t>(map.Index(Region.X0, y));
        const auto from = static_cast<std::ptrdiff_t>(at);
        const auto to = from + static_cast<std::ptrdiff_t>(width);
        std::swap_ranges(Heights.begin() + from, Heights.begin() + to, map.Heights.begin() + row);
        std::swap_ranges(Light.begin() + from, Light.begin() + to, map.Light.begin() + row);
        std::swap_ranges(Flags.begin() + from, Flags.begin() + to, map.Flags.begin() + row);
    }
}

std::size_t tGridPatch::MemorySize() const {
    // Flags take one byte each, so their count is their size.
    return Heights.size() * sizeof(float) + Light.size() * sizeof(tLightColor) + Flags.size();
}

TerrainRegionCommand::TerrainRegionCommand(std::string caption, tGridPatch before, const tGridArrays& arrays)
    : caption_(std::move(caption)), patch_(std::move(before)), arrays_(arrays) {}

void TerrainRegionCommand::Swap(MapSession& session) {
    patch_.SwapWith(session.Terrain);
    session.Changed(tMapChange::Grid(patch_.Region, arrays_));
}

void TerrainRegionCommand::Do(MapSession& session) { Swap(session); }
void TerrainRegionCommand::Undo(MapSession& session) { Swap(session); }

std::size_t TerrainRegionCommand::MemorySize() const { return sizeof(*this) + patch_.MemorySize(); }

std::size_t GridMemorySize(const TMap& map) {
    return map.Heights.size() * sizeof(float) + map.Light.size() * sizeof(tLightColor) + map.Flags.size();
}

namespace {

// Compares the bits of the floats, not their values: a NaN that stayed is the same, while 0.0 and
// -0.0 differ.
bool SameGeometry(const TMap& a, const TMap& b) {
    return a.SizeX == b.SizeX && a.SizeY == b.SizeY && std::bit_cast<std::uint32_t>(a.XOffset) ==
               std::bit_cast<std::uint32_t>(b.XOffset) &&
           std::bit_cast<std::uint32_t>(a.YOffset) == std::bit_cast<std::uint32_t>(b.YOffset) &&
           std::bit_cast<std::uint32_t>(a.Stretch) == std::bit_cast<std::uint32_t>(b.Stretch);
}

// The light of every vertex.
tMapChange WholeLight(const TMap& map) { return tMapChange::Grid({0, 0, map.SizeX, map.SizeY}, kLightOnly); }

// Byte for byte, so that a NaN height that stays counts as unchanged.
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // The test for empty keeps memcmp away from the null pointer that data() may return for an
    // empty vector.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// The comparisons read other_ and otherHeader_, because `replaced` is already moved from. This
// relies on the header declaring both before the five flags, as members are initialised in the
// order of their declaration.
WholeTerrainCommand::WholeTerrainCommand(std::string caption, TMap replaced, const tGTIHeader& replacedHeader,
                                         const TMap& now, const tGTIHeader& nowHeader)
    : caption_(std::move(caption)),
      other_(std::move(replaced)),
      otherHeader_(replacedHeader),
      heights_(!SameBytes(other_.Heights, now.Heights)),
      light_(!SameBytes(other_.Light, now.Light)),
      flags_(!SameBytes(other_.Flags, now.Flags)),
      geometry_(!SameGeometry(other_, now)),
      header_(!(otherHeader_ == nowHeader)) {
    // What stayed the same needs no copy.
    if (!heights_) std::vector<float>().swap(other_.Heights);
    // A swap with a temporary frees the memory, where clear() would keep the capacity.
    if (!light_) std::vector<tLightColor>().swap(other_.Light);
    if (!flags_) std::vector<std::uint8_t>().swap(other_.Flags);
}

// The flags must guard the swaps: an array the constructor dropped is empty here, and exchanging
// it would empty the session's array.
void WholeTerrainCommand::Swap(MapSession& session) {
    TMap& map = session.Terrain;
    if (heights_) std::swap(map.Heights, other_.Heights);
    if (light_) std::swap(map.Light, other_.Light);
    if (flags_) std::swap(map.Flags, other_.Flags);
    if (geometry_) {
        std::swap(map.SizeX, other_.SizeX);
        std::swap(map.SizeY, other_.SizeY);
        std::swap(map.XOffset, other_.XOffset);
        std::swap(map.YOffset, other_.YOffset);
        std::swap(map.Stretch, other_.Stretch);
    }
    if (header_) std::swap(session.TerrainHeader, otherHeader_);
    session.Changed(tMapChange::Terrain());
}

void WholeTerrainCommand::Do(MapSession& session) { Swap(session); }
void WholeTerrainCommand::Undo(MapSession& session) { Swap(session); }

LightingCommand::LightingCommand(std::vector<tLightColor> replaced) : other_(std::move(replaced)) {}

void LightingCommand::Swap(MapSession& session) {
    // A grid of another size came between: nothing of this step fits it.
    if (other_.size() != session.Terrain.Light.size()) return;
    std::swap(session.Terrain.Light, other_);
    session.Changed(WholeLight(session.Terrain));
}

void LightingCommand::Do(MapSession& session) { Swap(session); }
void LightingCommand::Undo(MapSession& session) { Swap(session); }

// Taking nothing from `next` is enough. Undo puts the colours of that moment into other_, so a
// redo brings back the result of the last relight, not of the first.
bool LightingCommand::Merge(UndoCommand& next) {
    // This step keeps the light from before the first relight; the later one's is dropped.
    return dynamic_cast<LightingCommand*>(&next) != nullptr;
}

std::size_t LightingCommand::MemorySize() const { return sizeof(*this) + other_.size() * sizeof(tLightColor); }

bool RunLightingChange(MapSession& session, const std::function<void()>& relight) {
    // The open step has to be recorded before the copy is taken, or its changes would land in the
    // history after this step.
    session.CloseOpenStep();
    std::vector<tLightColor> before = session.Terrain.Light;
    relight();
    if (SameBytes(before, session.Terrain.Light)) return false;
    session.Record(std::make_unique<LightingCommand>(std::move(before)));
    session.Changed(WholeLight(session.Terrain));
    return true;
}

std::size_t WholeTerrainCommand::MemorySize() const { return sizeof(*this) + GridMemorySize(other_); }

bool RunTerrainChange(MapSession& session, const std::string& caption,
                      const std::function<bool(TMap& map, tGTIHeader& header)>& change) {
    session.CloseOpenStep();
    // The change works on copies, so a throw or a false needs no rollback.
    TMap changed = session.Terrain;
    tGTIHeader changedHeader = session.TerrainHeader;
    if (!change(changed, changedHeader)) return false;
    // The new grid goes in, the old one into the step.
    std::swap(session.Terrain, changed);
    std::swap(session.TerrainHeader, changedHeader);
    // Since the swaps, `changed` and `changedHeader` hold the old state, and the session holds the
    // new one.
    auto command = std::make_unique<WholeTerrainCommand>(caption, std::move(changed), changedHeader,
                                                         session.Terrain, session.TerrainHeader);
    // The session now holds a grid and header equal to the old ones, so the listeners need not
    // hear of it.
    if (!command->Changes()) return false;
    session.Record(std::move(command));
    session.Changed(tMapChange::Terrain());
    return true;
}

bool RunRegionChange(MapSession& session, const std::string& caption, const tGridRegion& region,
                     const std::function<bool(TMap& map)>& change) {
    session.CloseOpenStep();
    tGridPatch before = tGridPatch::Capture(session.Terrain, region);
    bool changed = false;
    try {
        changed = change(session.Terrain);
    } catch (...) {
        // Here the change writes into the session's own grid, so what it wrote before the throw is
        // taken back from the patch. This covers the rectangle only.
        before.SwapWith(session.Terrain);
        throw;
    }
    if (!changed) return false;
    // Copied out because the patch is moved into the command on the next line. It is the clipped
    // rectangle, not the one the caller passed.
    const tGridRegion written = before.Region;
    session.Record(std::make_unique<TerrainRegionCommand>(caption, std::move(before)));
    session.Changed(tMapChange::Grid(written));
    return true;
}

}  // namespace quarnel
