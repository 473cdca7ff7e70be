/*
 * Turns a prepared frame into fixed-function GL calls. For a partial redraw TerrainDamage goes
 * first: it syncs the cached terrain and yields the rectangle that the caller passes to
 * DrawSceneFrame as `within`. DrawSceneFrame then sets the scissor and camera and runs the drawing
 * helpers in turn. They share GL's depth, blend, texture and culling state, so moving a step can
 * change how later ones look.
 */
#include "ui/view/frame_drawing.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>

#include "core/view/frame_damage.h"
#include "ui/view/draw_model.h"

namespace quarnel {

namespace {

void DrawTerrain(const tFrame& frame, const TMap& map) {
    const tTerrainArrays& terrain = frame.Terrain;
    if (terrain.Indices.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, terrain.Vertices.data());
    // One index picks both a vertex and its colour, so map.Light must follow the order of
    // terrain.Vertices, with four bytes for each.
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, map.Light.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.Indices.size()), GL_UNSIGNED_INT,
                   terrain.Indices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawMeshOverlay(const tFrame& frame, const TMap& map, std::uint32_t meshTexture, tTerrainBuffers* cached) {
    const tTerrainArrays& terrain = frame.Terrain;
    // Empty indices mean nothing to draw only without `cached`; with it the frame's own arrays are
    // expected to be empty.
    if (!frame.MeshOverlay || (cached == nullptr && terrain.Indices.empty())) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    // Drawing with a colour array leaves the current colour undefined, so it is set to white
    // before the texture is applied.
    glColor4ub(255, 255, 255, 255);
    glBindTexture(GL_TEXTURE_2D, meshTexture);
    // Texture coordinates are computed from the vertex, so no coordinate array is needed. Each is
    // the dot product of plane and vertex: a plane of (0.5, 0, 0, 0) gives s = 2 at x = 4.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGendv(GL_S, GL_OBJECT_PLANE, frame.Mesh.NormalS.data());
    glTexGendv(GL_T, GL_OBJECT_PLANE, frame.Mesh.T.data());
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    if (cached != nullptr) {
        cached->DrawMeshPass(map, 0);
        // Only the S plane differs between the two passes; T stays as set above.
        glTexGendv(GL_S, GL_OBJECT_PLANE, frame.Mesh.AlternateS.data());
        cached->DrawMeshPass(map, 1);
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 0, terrain.Vertices.data());
        // NormalCount counts indices, not triangles. With 30 indices and a NormalCount of 18, this
        // call draws 6 triangles and the next one the remaining 4, starting at index 18.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.NormalCount), GL_UNSIGNED_INT,
                       terrain.Indices.data());
        glTexGendv(GL_S, GL_OBJECT_PLANE, frame.Mesh.AlternateS.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(terrain.Indices.size() - terrain.NormalCount),
                       GL_UNSIGNED_INT, terrain.Indices.data() + terrain.NormalCount);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void DrawLines(const std::vector<tVec3>& ends, tColour32 colour) {
    if (ends.empty()) return;
    glColor4ub(RedOf(colour), GreenOf(colour), BlueOf(colour), 255);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ends.data());
    // Points are taken in pairs, not as a strip: 6 ends make 3 separate lines.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(ends.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawSplines(const tFrame& frame) {
    if (!frame.SplinesDrawn) return;
    if (frame.ObjectsThroughTerrain) glDisable(GL_DEPTH_TEST);
    DrawLines(frame.Splines.First, kFirstPathColour);
    DrawLines(frame.Splines.Second, kSecondPathColour);
    // Enabled whether or not it was turned off above, so the function always leaves depth testing
    // on after drawing.
    glEnable(GL_DEPTH_TEST);
}

void DrawSimpleModel(const std::vector<tMapObjTriangle>& triangles) {
    if (triangles.empty()) return;
    const tMapObjVertex& first = triangles.front().Corners[0];
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // The stride steps from one triangle's last corner straight to the next one's first, which
    // requires tMapObjTriangle to hold nothing but its three corners.
    glVertexPointer(3, GL_FLOAT, sizeof(tMapObjVertex), &first.X);
    glColorPointer(3, GL_UNSIGNED_BYTE, sizeof(tMapObjVertex), &first.R);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(triangles.size() * 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void DrawObject(const tObjectDraw& draw, const tTextureList& textures, Features features) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Replaces the modelview matrix instead of multiplying it; the camera is unaffected because it
    // sits in the projection matrix. The pop below brings back the caller's matrix.
    glLoadMatrixf(draw.Transform.data());
    switch (draw.Kind) {
        case tObjectDrawKind::RealModel:
            DrawRealModel(*draw.Model, textures, features);
            // Drawn before the pop, so the box gets the same transform as its model.
            if (draw.SelectionBox) DrawSelectionBox(draw.Box);
            break;
        case tObjectDrawKind::SimpleModel:
            // A non-empty Brightened list replaces the model's own triangles for this draw.
            DrawSimpleModel(draw.Brightened.empty() ? draw.Simple->Triangles : draw.Brightened);
            break;
        case tObjectDrawKind::Nothing: break;
    }
    glPopMatrix();
}

}  // namespace

std::optional<tPixelRect> TerrainDamage(const tFrame& frame, const TMap& map, tTerrainBuffers& cached, bool keepsLast) {
    // Runs before any return, because a whole redraw needs the kept arrays up to date as well.
    cached.Sync(map);
    const tTerrainDamage damage = cached.TakeDamage();
    // No value asks for a whole redraw, while an empty rectangle makes DrawSceneFrame return
    // without drawing.
    if (!keepsLast || damage.Whole) return std::nullopt;
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return DamageRect(ClipMatrix(frame.Projection), damage.Boxes, viewport[2], viewport[3]);
}

void DrawSceneFrame(const tFrame& frame, const TMap& map, std::uint32_t meshTexture, const tTextureList& textures,
                    Features features, tTerrainBuffers* cached, const tPixelRect* within) {
    // A partial redraw depends on the kept terrain arrays; without them the whole frame is drawn.
    if (cached == nullptr) within = nullptr;
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    // The rectangle is relative to the viewport but the scissor is in window pixels, and X1 and Y1
    // are exclusive. With the viewport at x = 10, X0 = 5 and X1 = 25 give a left edge of 15 and a
    // width of 20.
    if (within != nullptr) {
        // Returns before the clear, so the last frame stays in place.
        if (within->Empty()) return;
        // Everything is drawn as in the whole frame, the clear too; only the pixels inside change.
        glScissor(viewport[0] + within->X0, viewport[1] + within->Y0, within->X1 - within->X0, within->Y1 - within->Y0);
        glEnable(GL_SCISSOR_TEST);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The camera lives in the projection matrix; the modelview matrix only places objects.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const tProjection& p = frame.Projection;
    gluPerspective(p.FieldOfView, p.Aspect, p.Near, p.Far);
    // Multiplied after the perspective, so a vertex is first moved into eye space and then
    // projected. Swapping the two calls would break the view.
    gluLookAt(p.Eye[0], p.Eye[1], p.Eye[2], p.Centre[0], p.Centre[1], p.Centre[2], p.Up[0], p.Up[1], p.Up[2]);
    glMatrixMode(GL_MODELVIEW);
    // What the kept arrays draw, and with `within` the simple models too, is culled to this.
    const tClipMatrix clip = CurrentClipMatrix();
    const tFrustumPlanes frustum =
        within != nullptr ? FrustumPlanes(clip, *within, viewport[2], viewport[3]) : FrustumPlanes(clip);

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    DrawColouredTriangles(frame.Dome);
    if (cached != nullptr) {
        cached->DrawTerrain(map, frustum);
    } else {
        DrawTerrain(frame, map);
    }
    DrawMeshOverlay(frame, map, meshTexture, cached);

    // Enabled only now, so the dome, terrain and mesh overlay are drawn without culling.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glPolygonMode(GL_FRONT, GL_FILL);
    DrawSplines(frame);
    if (frame.ObjectsThroughTerrain) glDisable(GL_DEPTH_TEST);
    // Drawing just some pixels, the simple models that cannot reach them are left out: they change no
    // state the others draw with. (Real models may: they are always drawn.)
    for (const tObjectDraw& draw : frame.Objects) {
        if (within != nullptr) {
            const std::optional<tWorldBox> reach = SimpleModelReach(draw);
            if (reach && !BoxMeets(frustum, *reach)) continue;
        }
        DrawObject(draw, textures, features);
    }
    // Objects may have been drawn without it; the sea needs it to stay hidden behind nearer
    // ground.
    glEnable(GL_DEPTH_TEST);

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    if (!frame.Sea.empty()) {
        glEnable(GL_BLEND);
        // Adds the sea to what is already there, up to the channel limit: 40 over 100 gives 140,
        // and 200 over 100 gives 255. Alpha does not weaken the colour.
        glBlendFunc(GL_ONE, GL_ONE);
        DrawColouredTriangles(frame.Sea);
    }
    // Left on, it would confine the next frame's clear and drawing to this rectangle.
    glDisable(GL_SCISSOR_TEST);
    glFlush();
}

}  // namespace quarnel
