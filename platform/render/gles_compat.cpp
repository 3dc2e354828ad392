// The calls <epoxy/gl.h> redirects for WebGL 2 (see gles/epoxy/gl.h).
#include <epoxy/gl.h>

#include <string>
#include <vector>

#undef glShaderSource
#undef glTexImage2D

namespace web_gl {

namespace {
// Matched only at the very start of the source; a shader with anything before this line goes
// through unchanged.
constexpr const char* kDesktopVersion = "#version 330 core";
// ES has no default precision for floats in fragment shaders or for shadow samplers, so they are
// declared here.
constexpr const char* kEsHeader =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
}  // namespace

// Joins the pieces first, since the version line could be split between them. As in GL, null
// `lengths` or a negative entry means a zero-terminated piece.
void shader_source(GLuint shader, GLsizei count, const GLchar* const* strings,
                   const GLint* lengths) {
    std::string src;
    for (GLsizei i = 0; i < count; ++i)
        src.append(strings[i], lengths && lengths[i] >= 0
                                   ? std::size_t(lengths[i])
                                   : std::char_traits<char>::length(strings[i]));
    if (src.rfind(kDesktopVersion, 0) == 0)
        src = kEsHeader + src.substr(std::char_traits<char>::length(kDesktopVersion));
    const char* p = src.c_str();
    glShaderSource(shader, 1, &p, nullptr);
}

void tex_image_2d(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    // Only the type label changes; `pixels` is passed on unconverted.
    if (internal == GL_DEPTH_COMPONENT24 && type == GL_FLOAT) type = GL_UNSIGNED_INT;
    glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}

}  // namespace web_gl
