#include "platform/desktop/screenshot.h"

#include <system_error>
#include <vector>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "platform/session/output_file.h"

namespace desktop {

bool write_screenshot(const std::filesystem::path& file, glm::ivec2 size, std::string& error) {
    if (size.x <= 0 || size.y <= 0) {
        error = "the window has no pixels to save";
        return false;
    }
    const auto row = std::size_t(size.x) * 4;
    std::vector<unsigned char> px(row * std::size_t(size.y));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up, PNG rows top down; the picture is opaque.
    std::vector<unsigned char> flipped(px.size());
    for (int y = 0; y < size.y; ++y) {
        const unsigned char* src = &px[std::size_t(size.y - 1 - y) * row];
        unsigned char* dst = &flipped[std::size_t(y) * row];
        for (std::size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            dst[i + 3] = 255;
        }
    }
    // A regular file is written beside itself and renamed, so a reader never sees half a
    // picture; a device or FIFO is written into.
    const session::OutputFile out = session::output_file(file.string());
    if (!stbi_write_png(out.write_to.c_str(), size.x, size.y, 4, flipped.data(), int(row))) {
        error = "cannot write " + out.write_to;
        return false;
    }
    if (out.target.empty()) return true;
    std::error_code ec;
    std::filesystem::rename(out.write_to, out.target, ec);
    if (ec) {
        error = "cannot write " + out.target + ": " + ec.message();
        std::filesystem::remove(out.write_to, ec);
        return false;
    }
    return true;
}

}  // namespace desktop
