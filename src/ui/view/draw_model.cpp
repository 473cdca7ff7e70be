/*
 * Draws real models material by material, following the plan from PlanModelDraw: each entry first
 * sets blending and texturing, then sends its triangles. Coloured triangle lists take a separate
 * path through one vertex array, which the selection box reuses after setting its own blending. GL
 * state carries over from one call to the next, so the order of draws matters.
 */
#include "ui/view/draw_model.h"

#include <GL/gl.h>

#include <cstddef>

#include "core/models/model_drawing.h"

namespace quarnel {

namespace {

void UseMaterial(const tMaterialDraw& draw) {
    // A value other than Enable or Disable leaves blending as the previous material set it, so
    // plan entries cannot be reordered freely.
    if (draw.Blend == tBlendChange::Enable) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else if (draw.Blend == tBlendChange::Disable) {
        glDisable(GL_BLEND);
    }
    if (draw.Textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, draw.Texture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
}

void DrawFromArrays(const tModel& model, const tMaterialDraw& draw) {
    glColor3fv(draw.Colour.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The indices pick a position and a texture coordinate together, so ExpandedPositions must run
    // parallel to TextureCoordinates.
    glVertexPointer(3, GL_FLOAT, 0, model.ExpandedPositions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, model.TextureCoordinates.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.Triangles.size()), GL_UNSIGNED_SHORT, draw.Triangles.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawByCorners(const tModel& model, const tModelItem& material, const tMaterialDraw& draw) {
    glBegin(GL_TRIANGLES);
    for (const std::uint16_t corner : draw.Triangles) {
        glTexCoord2fv(model.TextureCoordinates[corner].data());
        glColor3fv(LiteCornerColour(model, material, corner).data());
        // Positions are shared here, so the corner goes through PositionReferences. glVertex comes
        // last because it emits the vertex with the texture coordinate and colour current at that
        // moment.
        glVertex3fv(model.Positions[model.PositionReferences[corner]].data());
    }
    glEnd();
}

}  // namespace

void DrawRealModel(const tModel& model, const tTextureList& textures, Features features) {
    const std::vector<tMaterialDraw> plan = PlanModelDraw(model, textures);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        UseMaterial(plan[i]);
        if (IsLite(features)) {
            // Entry i of the plan is paired with material i, so the plan must keep the order of
            // model.Materials.
            DrawByCorners(model, model.Materials[i], plan[i]);
        } else {
            DrawFromArrays(model, plan[i]);
        }
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
}

void DrawColouredTriangles(const std::vector<tColouredVertex>& triangles) {
    // front() below needs at least one vertex.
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
