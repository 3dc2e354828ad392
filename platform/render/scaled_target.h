#pragma once
// An offscreen colour and depth target the 3D view is drawn into at a fraction of the screen's
// resolution, then stretched over the screen with linear filtering. A quad is drawn rather than
// a framebuffer blit: WebGL cannot blit into an antialiased default framebuffer.
#include <string>

#include <epoxy/gl.h>

#include "engine/base/math.h"

namespace render {

class ScaledTarget {
public:
    ~ScaledTarget();
    bool init(std::string& error);  // needs a current GL context
    // Binds the target at `size` pixels (made or remade as needed); false when the GL could not
    // make it, and the caller draws straight to the screen instead.
    bool bind(glm::ivec2 size);
    // Draws the target over the whole of framebuffer `screen_fb`, `screen` pixels large, and
    // leaves that framebuffer bound.
    void present(GLuint screen_fb, glm::ivec2 screen);
    glm::ivec2 size() const { return size_; }

private:
    void release();
    GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
    GLint u_image_ = -1;
    glm::ivec2 size_{0};
    bool ok_ = false;
};

}  // namespace render
