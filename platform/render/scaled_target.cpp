/*
 * Draws a view into a framebuffer of its own, then copies it over another framebuffer as one
 * textured triangle. init must succeed first, since bind returns false without the program; the
 * order is then bind, the caller's drawing, present. The colour texture and depth buffer are kept
 * between frames and rebuilt only when the size passed to bind changes.
 */
#include "platform/render/scaled_target.h"

#include "platform/render/gl_program.h"

namespace render {

namespace {

// One triangle that covers the screen; its texture coordinates run 0..1 over the screen.
constexpr const char* kVertex = R"(#version 330 core
out vec2 uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 color;
void main() { color = vec4(texture(image, uv).rgb, 1.0); }
)";

}  // namespace

ScaledTarget::~ScaledTarget() {
    release();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The vertex array holds no buffers: the core profile still wants one bound for a draw, though the
// corners come from gl_VertexID.
bool ScaledTarget::init(std::string& error) {
    program_ = build_program(kVertex, kFragment, error);
    if (!program_) return false;
    u_image_ = glGetUniformLocation(program_, "image");
    glGenVertexArrays(1, &vao_);
    return true;
}

void ScaledTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    size_ = glm::ivec2(0);
    ok_ = false;
}

bool ScaledTarget::bind(glm::ivec2 size) {
    if (!program_ || size.x <= 0 || size.y <= 0) return false;
    if (size != size_) {
        release();
        size_ = size;
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        // The size is recorded whether or not this passes, so after a failure later calls at the
        // same size return false at once instead of building again.
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (ok_) glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    return ok_;
}

void ScaledTarget::present(GLuint screen_fb, glm::ivec2 screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, screen_fb);
    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glUniform1i(u_image_, 0);
    glBindVertexArray(vao_);
    // The corners land at (-1,-1), (3,-1) and (-1,3) in clip space, so the single triangle covers
    // the whole screen with uv 0..1 inside it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // glClear obeys this mask: left off, the next clear of depth would do nothing.
    glDepthMask(GL_TRUE);
}

}  // namespace render
