#pragma once
// MakeTexture: hands a finished texture plan to OpenGL.

#include <cstdint>
#include <functional>

#include "core/models/object_manager.h"
#include "core/models/texture_levels.h"

namespace quarnel {

// Uploads every level of `plan` into a new 2D texture of the current context and returns its name.
std::uint32_t MakeTexture(const tTexturePlan& plan);

// The model library's texture maker: makes the view's context current first, since models can be
// looked up outside drawing (object picking).
class GLTextureMaker : public TextureMaker {
public:
    explicit GLTextureMaker(std::function<bool()> makeCurrent) : makeCurrent_(std::move(makeCurrent)) {}
    std::uint32_t MakeTexture(const tTexturePlan& plan) override;

private:
    std::function<bool()> makeCurrent_;
};

}  // namespace quarnel
