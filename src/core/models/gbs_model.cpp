/*
 * Turns the bytes of a model file into a tModel, reading strictly front to back. Each count is
 * checked against the bytes left before a list is sized by it, and a read past the end surfaces as
 * one exception that ParseGbs turns into a text. References are checked once the whole file is
 * read, and the expanded positions come last because they are looked up through those references.
 * On refusal the model is reset, so no half-read data remains.
 */
#include "core/models/gbs_model.h"

#include <algorithm>
#include <cmath>

#include "core/base/byte_list.h"

namespace quarnel {

namespace {

constexpr std::size_t kMaterialHeadSize = 46;
constexpr std::size_t kMaterialBlockSize = 104;
constexpr std::size_t kNameSize = 32;

// Counts are taken as they stand, but no list may hold more than the data left can fill.
std::size_t CheckedCount(const ByteReader& reader, std::uint32_t count, std::size_t itemSize) {
    // Multiplied in 64 bits so that a large count cannot wrap round. With 12-byte items and 24
    // bytes left, 2 passes and 3 is refused.
    if (static_cast<std::uint64_t>(count) * itemSize > reader.Remaining()) {
        throw ReadPastEnd(reader.Position(), static_cast<std::size_t>(count) * itemSize, reader.Size());
    }
    return count;
}

std::array<float, 3> ReadPosition(ByteReader& reader) {
    std::array<float, 3> p{};
    for (float& v : p) v = reader.F32();
    return p;
}

std::vector<std::uint16_t> ReadU16List(ByteReader& reader, std::size_t count) {
    std::vector<std::uint16_t> list(count);
    for (auto& v : list) v = reader.U16();
    return list;
}

template <std::size_t N>
std::array<std::uint8_t, N> ReadBytes(ByteReader& reader) {
    std::array<std::uint8_t, N> out{};
    const auto bytes = reader.Bytes(N);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// Text up to the first zero of a fixed field.
std::string FieldText(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

tModelItem ReadMaterial(ByteReader& reader) {
    tModelItem item;
    item.Name = FieldText(reader.Bytes(kNameSize));
    item.Index = reader.I32();
    item.TriangleCount = reader.U32();
    item.HeadRest = ReadBytes<6>(reader);
    // One triangle is three 16-bit corners, six bytes, so the check counts triangles and the
    // product gives corners: 10 triangles need 60 bytes and yield 30 numbers.
    const std::size_t corners = CheckedCount(reader, item.TriangleCount, 6) * 3;
    item.Triangles = ReadU16List(reader, corners);
    item.BlockHead = ReadBytes<8>(reader);
    item.TextureName = FieldText(reader.Bytes(kNameSize));
    item.BumpTextureName = FieldText(reader.Bytes(kNameSize));
    item.Falloff = reader.F32();
    item.Blend = reader.F32();
    item.Flags = reader.U32();
    item.Emissive = reader.U32();
    item.Ambient = reader.U32();
    item.Diffuse = reader.U32();
    item.Specular = reader.U32();
    item.Power = reader.F32();
    return item;
}

void ReadFields(ByteReader& reader, tModel& model) {
    model.HeaderWord = reader.U32();
    model.LayoutWord = reader.U32();
    const bool extended = model.LayoutWord == kGbsExtendedLayout;
    const std::size_t n = CheckedCount(reader, reader.U32(), 12);
    model.Positions.resize(n);
    for (auto& p : model.Positions) p = ReadPosition(reader);
    if (extended) {
        model.ExtraWord = reader.U32();
        model.ExtraList = ReadU16List(reader, CheckedCount(reader, reader.U32(), 2));
    }
    // One check of this count covers the lists that share it: 13 bytes per index vertex, or 15 in
    // the extended layout.
    const std::uint32_t k = reader.U32();
    // Every index vertex takes at least its references, coordinates and colour from the data.
    CheckedCount(reader, k, (extended ? 4 : 2) + 8 + 3);
    model.PositionReferences = ReadU16List(reader, k);
    if (extended) model.SecondReferences = ReadU16List(reader, k);
    model.TextureCoordinates.resize(k);
    for (auto& uv : model.TextureCoordinates) {
        uv[0] = reader.F32();
        uv[1] = reader.F32();
    }
    model.VertexColours.resize(k);
    for (auto& c : model.VertexColours) c = ReadBytes<3>(reader);
    const std::size_t l = CheckedCount(reader, reader.U32(), 20);
    model.Records.resize(l);
    for (auto& r : model.Records) r = ReadBytes<20>(reader);
    model.MaterialCount = reader.U32();
    // 150 bytes is what a material without triangles takes, so this is a lower limit; ReadMaterial
    // checks the triangles on its own.
    CheckedCount(reader, model.MaterialCount, kMaterialHeadSize + kMaterialBlockSize);
    model.Materials.reserve(model.MaterialCount);
    for (std::uint32_t i = 0; i < model.MaterialCount; ++i) model.Materials.push_back(ReadMaterial(reader));
}

void ComputeBounds(tModel& model) {
    tModelBounds bounds;
    // Starting from the first position, not from zero, keeps the box from stretching to the origin
    // when the model lies away from it. Without positions the bounds stay zero.
    if (!model.Positions.empty()) bounds.Min = bounds.Max = model.Positions.front();
    for (const auto& p : model.Positions) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            bounds.Min[axis] = std::min(bounds.Min[axis], p[axis]);
            bounds.Max[axis] = std::max(bounds.Max[axis], p[axis]);
        }
        // The radius is measured from the origin, not from the middle of the box: a single point
        // (3, 4, 0) gives 5.
        bounds.Radius = std::max(bounds.Radius, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]));
    }
    model.Bounds = bounds;
}

}  // namespace

std::string ParseGbs(std::span<const std::uint8_t> bytes, tModel& model) {
    model = tModel{};
    try {
        ByteReader reader(bytes);
        ReadFields(reader, model);
    } catch (const ReadPastEnd&) {
        model = tModel{};
        return "a count runs past the end of the data";
    }
    // Drawing follows these numbers into the arrays, so each must name an entry.
    for (const std::uint16_t reference : model.PositionReferences) {
        if (reference >= model.Positions.size()) {
            model = tModel{};
            return "a vertex names a position that does not exist";
        }
    }
    for (const tModelItem& item : model.Materials) {
        for (const std::uint16_t corner : item.Triangles) {
            // Corners name index vertices, not positions, so the limit is the number of
            // references.
            if (corner >= model.PositionReferences.size()) {
                model = tModel{};
                return "a triangle names a vertex that does not exist";
            }
        }
    }
    ComputeBounds(model);
    model.ExpandedPositions.reserve(model.PositionReferences.size());
    for (const std::uint16_t reference : model.PositionReferences) {
        model.ExpandedPositions.push_back(model.Positions[reference]);
    }
    return {};
}

}  // namespace quarnel
