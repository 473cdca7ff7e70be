#pragma once
// Drawing of real models and of coloured triangle lists, in the current GL transform.

#include <vector>

#include "core/models/gbs_model.h"
#include "core/models/object_manager.h"
#include "core/platform/features.h"
#include "core/view/scene_geometry.h"

namespace quarnel {

// DrawModel's drawing part: `model` with the textures of `textures`, leaving texturing and blending off. The Lite configuration
// draws corner by corner with the vertex colours instead of from arrays.
void DrawRealModel(const tModel& model, const tTextureList& textures, Features features);

// Triangles with per-vertex colours from one interleaved array.
void DrawColouredTriangles(const std::vector<tColouredVertex>& triangles);

// The translucent box around a real model: untextured, blended by source alpha, blending left on.
void DrawSelectionBox(const std::vector<tColouredVertex>& box);

}  // namespace quarnel
