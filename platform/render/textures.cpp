#include "platform/render/textures.h"

#include <algorithm>
#include <string>

#include <stb_image.h>

#include "engine/base/log.h"

namespace render {

Textures::~Textures() {
    for (auto& [path, t] : cache_)
        if (t && t != white_) glDeleteTextures(1, &t);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint Textures::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

GLuint Textures::get(const std::string& path, engine::Log& log) {
    if (path.empty()) return white();
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    const std::filesystem::path file = root_ / path;
    int w = 0, h = 0, n = 0;
    // Image rows run top down; texture rows bottom up.
    stbi_set_flip_vertically_on_load(1);
    GLint gl_max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl_max);
    const int side = gl_max > 0 ? std::min(kMaxSide, int(gl_max)) : kMaxSide;
    // The header alone says how large the picture is, before anything is decoded.
    const bool known = stbi_info(file.string().c_str(), &w, &h, &n) != 0;
    const bool too_large = known && (w > side || h > side);
    unsigned char* px =
        known && !too_large ? stbi_load(file.string().c_str(), &w, &h, &n, 4) : nullptr;
    GLuint t = white();
    if (too_large) {
        log.warn("texture \"" + path + "\" (" + file.string() + ") is " + std::to_string(w) +
                 " x " + std::to_string(h) + " pixels, more than " + std::to_string(side) +
                 " on a side; drawn without it");
    } else if (!px) {
        log.warn("texture \"" + path + "\" does not load (" + stbi_failure_reason() +
                 "); drawn without it");
    } else {
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        // The nearest mip level, filtered within it: half the texel reads of blending two
        // levels, which a software rasteriser feels on every textured pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The texture offset scrolls the image, so it repeats.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(px);
    }
    cache_.emplace(path, t);
    return t;
}

}  // namespace render
