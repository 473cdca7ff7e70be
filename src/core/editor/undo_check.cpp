/*
 * Compares two grids bit by bit and uses that to test a session's undo and redo.
 * FirstGridDifference checks sizes, placement and array lengths before it walks the vertices and
 * header bytes, and words the first mismatch it meets. CheckUndoRedo takes the session back to
 * step 0 and forward again, comparing once at each end.
 */
#include "core/editor/undo_check.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/base/text.h"

namespace quarnel {
namespace {

// Vertices are numbered row by row: with SizeX 5, index 7 gives (2, 1). A SizeX of 0 or less
// counts as 1, which keeps the division defined.
std::string Vertex(const TMap& map, std::size_t i) {
    const auto width = static_cast<std::size_t>(map.SizeX > 0 ? map.SizeX : 1);
    return "(" + std::to_string(i % width) + ", " + std::to_string(i / width) + ")";
}

// The text and the bits, so that two NaNs or +0 and -0 can be told apart.
std::string Bits(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    std::string hex;
    for (int shift = 24; shift >= 0; shift -= 8) hex += HexByte(static_cast<std::uint8_t>(bits >> shift));
    return FormatSingle(value) + " (bits " + hex + ")";
}

std::string Channels(const tLightColor& c) {
    return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue) + "," +
           std::to_string(c.Reserved);
}

}  // namespace

std::optional<std::string> FirstGridDifference(const TMap& actual, const tGTIHeader& actualHeader, const TMap& expected,
                                               const tGTIHeader& expectedHeader) {
    if (actual.SizeX != expected.SizeX || actual.SizeY != expected.SizeY) {
        return "the grid is " + std::to_string(actual.SizeX) + " by " + std::to_string(actual.SizeY) + " where " +
               std::to_string(expected.SizeX) + " by " + std::to_string(expected.SizeY) + " was expected";
    }
    const std::pair<const char*, std::pair<float, float>> placement[] = {
        {"XOffset", {actual.XOffset, expected.XOffset}},
        {"YOffset", {actual.YOffset, expected.YOffset}},
        {"Stretch", {actual.Stretch, expected.Stretch}}};
    // Bit patterns are compared instead of floats: == would accept -0 for +0 and would find a NaN
    // different from itself.
    for (const auto& [name, values] : placement) {
        if (std::bit_cast<std::uint32_t>(values.first) != std::bit_cast<std::uint32_t>(values.second)) {
            return std::string(name) + " is " + Bits(values.first) + " where " + Bits(values.second) + " was expected";
        }
    }
    // The loop below indexes the arrays of both grids with one counter, so unequal lengths must
    // end the comparison here.
    if (actual.Heights.size() != expected.Heights.size() || actual.Light.size() != expected.Light.size() ||
        actual.Flags.size() != expected.Flags.size()) {
        return std::string("the grid's arrays have other lengths than expected");
    }
    for (std::size_t i = 0; i < actual.Heights.size(); ++i) {
        if (std::bit_cast<std::uint32_t>(actual.Heights[i]) != std::bit_cast<std::uint32_t>(expected.Heights[i])) {
            return "height of vertex " + Vertex(actual, i) + " is " + Bits(actual.Heights[i]) + " where " +
                   Bits(expected.Heights[i]) + " was expected";
        }
        if (!(actual.Light[i] == expected.Light[i])) {
            return "light of vertex " + Vertex(actual, i) + " is " + Channels(actual.Light[i]) + " where " +
                   Channels(expected.Light[i]) + " was expected";
        }
        if (actual.Flags[i] != expected.Flags[i]) {
            return "flags of vertex " + Vertex(actual, i) + " are " + std::to_string(actual.Flags[i]) + " where " +
                   std::to_string(expected.Flags[i]) + " were expected";
        }
    }
    for (std::size_t i = 0; i < tGTIHeader::kSize; ++i) {
        if (actualHeader.Bytes[i] != expectedHeader.Bytes[i]) {
            return "header byte " + std::to_string(i) + " is " + std::to_string(actualHeader.Bytes[i]) + " where " +
                   std::to_string(expectedHeader.Bytes[i]) + " was expected";
        }
    }
    return std::nullopt;
}

std::optional<std::string> CheckUndoRedo(MapSession& session, const TMap& original, const tGTIHeader& originalHeader) {
    session.CloseOpenStep();
    // Full copies, since GoTo changes the session's own grid in place.
    const TMap applied = session.Terrain;
    const tGTIHeader appliedHeader = session.TerrainHeader;
    // The done steps, not Count(): with 3 of 5 steps done the check goes 3, 0, 3 and leaves the 2
    // undone ones alone. `original` must be the grid as it was at index 0.
    const int steps = session.History.Index();
    session.GoTo(0);
    auto difference = FirstGridDifference(session.Terrain, session.TerrainHeader, original, originalHeader);
    // Redone before the undo result is looked at, so the session is back at its step even when the
    // check fails.
    session.GoTo(steps);
    if (difference) return "after undo: " + *difference;
    difference = FirstGridDifference(session.Terrain, session.TerrainHeader, applied, appliedHeader);
    if (difference) return "after redo: " + *difference;
    return std::nullopt;
}

}  // namespace quarnel
