/*
 * Creates GL textures from prepared plans; GLTextureMaker adds a context check in front of the
 * free function that does the upload.
 */
#include "ui/view/gl_textures.h"

#include <GL/gl.h>

namespace quarnel {

namespace {

GLenum GLFormat(tTextureFormat format) {
    switch (format) {
        case tTextureFormat::Luminance: return GL_LUMINANCE;
        case tTextureFormat::RGB: return GL_RGB;
        case tTextureFormat::RGBA: break;
    }
    return GL_RGBA;
}

}  // namespace

std::uint32_t MakeTexture(const tTexturePlan& plan) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, plan.ClampS ? GL_CLAMP : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, plan.ClampT ? GL_CLAMP : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The mipmap filter needs a complete chain of levels down to 1x1, otherwise GL treats the
    // texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, plan.Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLenum format = GLFormat(plan.Format);
    // Levels are packed rows; RGB and luminance rows need not be a multiple of four bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    for (const tTextureLevel& texels : plan.Levels) {
        // A level's place in the plan becomes its mipmap number, so the largest must come first.
        glTexImage2D(GL_TEXTURE_2D, level++, static_cast<GLint>(format), texels.Width, texels.Height, 0, format,
                     GL_UNSIGNED_BYTE, texels.Texels.data());
    }
    return name;
}

std::uint32_t GLTextureMaker::MakeTexture(const tTexturePlan& plan) {
    // An empty callback skips the check. A failing one returns 0, which glGenTextures does not
    // hand out as a name.
    if (makeCurrent_ && !makeCurrent_()) return 0;
    // The qualifier selects the free function; without it the method would call itself.
    return quarnel::MakeTexture(plan);
}

}  // namespace quarnel
