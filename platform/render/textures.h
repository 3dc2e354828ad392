#pragma once
// Material textures by content path ("textures/NAME.png"), loaded once with stb_image.
#include <filesystem>
#include <map>
#include <string>

#include <epoxy/gl.h>

namespace engine {
class Log;
}

namespace render {

class Textures {
public:
    ~Textures();
    void set_root(std::filesystem::path content_dir) { root_ = std::move(content_dir); }
    // The texture, or the plain white one when the path is empty or the file does not load
    // (one warning per path).
    GLuint get(const std::string& path, engine::Log& log);
    GLuint white();
    // Images larger than this on a side (or than the GL allows) are refused with a warning: a
    // 1 MB file of 16384 x 16384 pixels would take a gigabyte.
    static constexpr int kMaxSide = 4096;

private:
    std::filesystem::path root_;
    std::map<std::string, GLuint> cache_;
    GLuint white_ = 0;
};

}  // namespace render
