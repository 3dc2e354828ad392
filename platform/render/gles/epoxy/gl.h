#pragma once
// The renderer's GL header, for the browser: WebGL 2 is OpenGL ES 3.0, which has every
// call the renderer makes but two differences, bridged here so the renderer's code is shared
// rather than copied:
// - shaders are GLSL ES 3.00: glShaderSource swaps the desktop's "#version 330 core" line for
//   the ES one with default precisions (the shaders are written in the common subset);
// - a 24-bit depth texture takes GL_UNSIGNED_INT data, not GL_FLOAT; glDrawBuffer is
//   glDrawBuffers with one entry.
#include <GLES3/gl3.h>

namespace web_gl {
void shader_source(GLuint shader, GLsizei count, const GLchar* const* strings,
                   const GLint* lengths);
void tex_image_2d(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                  GLenum format, GLenum type, const void* pixels);
inline void draw_buffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}
}  // namespace web_gl

#define glShaderSource ::web_gl::shader_source
#define glTexImage2D ::web_gl::tex_image_2d
#define glDrawBuffer ::web_gl::draw_buffer
