/*
 * Settles texture, blending and colour for each material of a model without calling GL, and works
 * out the corner colour for the Lite configuration.
 */
#include "core/models/model_drawing.h"

#include "core/terrain/color_value.h"

namespace quarnel {

namespace {

float ChannelOver255(std::uint32_t colour, int channel) {
    return static_cast<float>(ColorChannel(colour, channel)) / 255.0f;
}

}  // namespace

std::vector<tMaterialDraw> PlanModelDraw(const tModel& model, const tTextureList& textures) {
    std::vector<tMaterialDraw> plan;
    plan.reserve(model.Materials.size());
    for (std::size_t i = 0; i < model.Materials.size(); ++i) {
        const tModelItem& item = model.Materials[i];
        tMaterialDraw draw;
        // The texture list may be shorter than the material list, and is empty straight after
        // ParseGbs; a material without an entry counts as untextured.
        const std::int32_t texture = i < model.MaterialTextures.size() ? model.MaterialTextures[i] : -1;
        if (texture >= 0 && static_cast<std::size_t>(texture) < textures.Names.size()) {
            draw.Textured = true;
            draw.Texture = textures.GLNames[static_cast<std::size_t>(texture)];
            draw.Blend = textures.HasAlpha[static_cast<std::size_t>(texture)] ? tBlendChange::Enable : tBlendChange::Disable;
        }
        for (int c = 0; c < 3; ++c) draw.Colour[c] = ChannelOver255(item.Ambient, c) + ChannelOver255(item.Diffuse, c);
        // This is a view, not a copy, so the plan must not outlive the model or a change to its
        // triangle lists.
        draw.Triangles = item.Triangles;
        plan.push_back(draw);
    }
    return plan;
}

std::array<float, 3> LiteCornerColour(const tModel& model, const tModelItem& material, std::uint16_t indexVertex) {
    std::array<float, 3> colour{};
    // at() throws std::out_of_range for an index vertex without a colour.
    const auto& vertex = model.VertexColours.at(indexVertex);
    for (int c = 0; c < 3; ++c) colour[c] = vertex[c] / 255.0f + ChannelOver255(material.Diffuse, c);
    return colour;
}

}  // namespace quarnel
