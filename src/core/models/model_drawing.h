#pragma once
// How a real model is drawn, material by material, as plain data for the GL drawer.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/models/gbs_model.h"
#include "core/models/object_manager.h"

namespace quarnel {

enum class tBlendChange { Keep, Enable, Disable };

struct tMaterialDraw {
    bool Textured = false;           // 2D texturing on with Texture bound; off when false
    std::uint32_t Texture = 0;       // the GL name, 0 for a texture that did not load
    tBlendChange Blend = tBlendChange::Keep;  // source alpha / one minus source alpha when enabled
    std::array<float, 3> Colour{};   // ambient + diffuse per channel, each over 255; GL clamps above 1
    std::span<const std::uint16_t> Triangles;  // index-vertex numbers, three per triangle
};

// One entry per material in order. A textured material blends when its texture has alpha; one without
// texture leaves blending as the material before it set it. Afterwards the drawer turns texturing and
// blending off.
std::vector<tMaterialDraw> PlanModelDraw(const tModel& model, const tTextureList& textures);

// The Lite configuration's colour of one triangle corner: the index vertex's colour plus the
// material's diffuse, each over 255.
std::array<float, 3> LiteCornerColour(const tModel& model, const tModelItem& material, std::uint16_t indexVertex);

}  // namespace quarnel
