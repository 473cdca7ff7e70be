#include "ui/view/draw_model.h"

#include <GL/gl.h>

#include <cstddef>

namespace quarnel {

namespace {

float Channel(std::uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

// Binds the material's texture (blending as its alpha says) or switches texturing off.
void UseMaterialTexture(const tModel& model, std::size_t material, const tTextureList& textures) {
    const std::int32_t texture = material < model.MaterialTextures.size() ? model.MaterialTextures[material] : -1;
    if (model.Materials[material].TextureName.empty() || texture < 0 ||
        static_cast<std::size_t>(texture) >= textures.GLNames.size()) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    const auto index = static_cast<std::size_t>(texture);
    if (textures.HasAlpha[index] != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textures.GLNames[index]);
}

void DrawFromArrays(const tModel& model, const tModelItem& item) {
    const tModelItem& m = item;
    glColor3f(Channel(m.Ambient, 0) + Channel(m.Diffuse, 0), Channel(m.Ambient, 8) + Channel(m.Diffuse, 8),
              Channel(m.Ambient, 16) + Channel(m.Diffuse, 16));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, model.ExpandedPositions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, model.TextureCoordinates.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(item.Triangles.size()), GL_UNSIGNED_SHORT,
                   item.Triangles.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawByCorners(const tModel& model, const tModelItem& item) {
    glBegin(GL_TRIANGLES);
    for (const std::uint16_t corner : item.Triangles) {
        const auto& uv = model.TextureCoordinates[corner];
        const auto& colour = model.VertexColours[corner];
        glTexCoord2f(uv[0], uv[1]);
        glColor3f(colour[0] / 255.0f + Channel(item.Diffuse, 0), colour[1] / 255.0f + Channel(item.Diffuse, 8),
                  colour[2] / 255.0f + Channel(item.Diffuse, 16));
        glVertex3fv(model.Positions[model.PositionReferences[corner]].data());
    }
    glEnd();
}

}  // namespace

void DrawRealModel(const tModel& model, const tTextureList& textures, Features features) {
    for (std::size_t i = 0; i < model.Materials.size(); ++i) {
        UseMaterialTexture(model, i, textures);
        if (IsLite(features)) {
            DrawByCorners(model, model.Materials[i]);
        } else {
            DrawFromArrays(model, model.Materials[i]);
        }
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void DrawColouredTriangles(const std::vector<tColouredVertex>& triangles) {
    if (triangles.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(tColouredVertex), &triangles.front().X);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(tColouredVertex), &triangles.front().R);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawSelectionBox(const std::vector<tColouredVertex>& box) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawColouredTriangles(box);
}

}  // namespace quarnel
