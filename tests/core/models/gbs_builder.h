/*
 * Plain structs hold the content of a model, and GbsFile::Bytes writes them in the order of the
 * file, taking the counts from the list sizes. Nothing is validated on the way, so a test can set
 * a reference out of range and hand the result to the parser. TriangleModel and TgaFile give small
 * ready inputs for tests that need just any model or texture.
 */
#pragma once
// Builds .gbs and .tga files in memory for the model tests.

#include <array>
#include <string>
#include <vector>

#include "core/base/byte_list.h"

namespace quarnel::testing {

struct GbsMaterial {
    std::string Name = "mat";
    std::int32_t Index = 0;
    // Corners number entries of GbsFile::References, not positions.
    std::vector<std::array<std::uint16_t, 3>> Triangles;
    std::string Texture;
    std::string Bump;
    float Falloff = 0, Blend = 0;
    std::uint32_t Flags = 0, Emissive = 0, Ambient = 0, Diffuse = 0, Specular = 0;
    float Power = 0;
};

struct GbsFile {
    std::uint32_t Header = 0x12345678;
    std::uint32_t Layout = 1;
    std::vector<std::array<float, 3>> Positions;
    std::uint32_t ExtraWord = 0;
    std::vector<std::uint16_t> Extra;
    // Each entry names a position. The length of this list also sets how many texture coordinates
    // and colours are written.
    std::vector<std::uint16_t> References;
    std::vector<std::uint16_t> SecondReferences;  // extended layout; padded to the references' count
    // The number of 20-byte records; their content is generated.
    std::uint32_t Records = 0;
    std::vector<GbsMaterial> Materials;

    tByteList Bytes() const {
        ByteWriter w;
        w.U32(Header);
        w.U32(Layout);
        w.U32(static_cast<std::uint32_t>(Positions.size()));
        for (const auto& p : Positions) for (float v : p) w.F32(v);
        // Layout 7 adds the extra word and list here and a second reference list further on. With
        // another layout those fields are left out even when they are set.
        const bool extended = Layout == 7;
        if (extended) {
            w.U32(ExtraWord);
            w.U32(static_cast<std::uint32_t>(Extra.size()));
            for (auto v : Extra) w.U16(v);
        }
        w.U32(static_cast<std::uint32_t>(References.size()));
        for (auto r : References) w.U16(r);
        if (extended) {
            for (std::size_t i = 0; i < References.size(); ++i) {
                w.U16(i < SecondReferences.size() ? SecondReferences[i] : 0);
            }
        }
        for (std::size_t i = 0; i < References.size(); ++i) {
            // Eighths are exact as floats, so tests can compare them with ==. Vertex 2 gets 0.25
            // and 0.75.
            w.F32(static_cast<float>(i) / 8);
            w.F32(1 - static_cast<float>(i) / 8);
        }
        for (std::size_t i = 0; i < References.size(); ++i) {
            w.U8(static_cast<std::uint8_t>(i));
            w.U8(2);
            w.U8(3);
        }
        w.U32(Records);
        // The bytes count on across records, so record 1 starts with 20.
        for (std::uint32_t i = 0; i < Records * 20; ++i) w.U8(static_cast<std::uint8_t>(i));
        w.U32(static_cast<std::uint32_t>(Materials.size()));
        for (const GbsMaterial& m : Materials) {
            w.FixedStr(m.Name, 32);
            w.I32(m.Index);
            w.U32(static_cast<std::uint32_t>(m.Triangles.size()));
            // These six bytes and the eight after the triangles have recognisable values, so a
            // parser that is off by one byte shows it.
            for (int i = 0; i < 6; ++i) w.U8(0xA0 + i);
            for (const auto& t : m.Triangles) for (auto v : t) w.U16(v);
            for (int i = 0; i < 8; ++i) w.U8(0xB0 + i);
            w.FixedStr(m.Texture, 32);
            w.FixedStr(m.Bump, 32);
            w.F32(m.Falloff);
            w.F32(m.Blend);
            w.U32(m.Flags);
            w.U32(m.Emissive);
            w.U32(m.Ambient);
            w.U32(m.Diffuse);
            w.U32(m.Specular);
            w.F32(m.Power);
        }
        return w.Take();
    }
};

// A one-triangle model whose single material uses `texture`.
inline GbsFile TriangleModel(std::string texture = {}) {
    GbsFile f;
    f.Positions = {{1, 2, 3}, {-4, 0, 1}, {2, -6, -2}};
    // The order differs from the positions, so mixing up a vertex number and a position number
    // changes the result.
    f.References = {2, 0, 1};
    GbsMaterial m;
    m.Triangles = {{0, 1, 2}};
    m.Texture = std::move(texture);
    f.Materials.push_back(m);
    return f;
}

// An uncompressed .tga: header with width, height and depth byte, then `pixels` as stored.
inline tByteList TgaFile(std::uint16_t width, std::uint16_t height, std::uint8_t depth,
                         const std::vector<std::uint8_t>& pixels) {
    ByteWriter w;
    w.U8(0);
    w.U8(0);
    w.U8(2);
    // The width field of a .tga header starts at offset 12.
    w.PadTo(12);
    w.U16(width);
    w.U16(height);
    w.U8(depth);
    // Bit 5 of the descriptor byte means that the rows are stored from top to bottom.
    w.U8(0x20);
    w.Bytes(pixels);
    return w.Take();
}

}  // namespace quarnel::testing
