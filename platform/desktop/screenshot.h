#pragma once
// Reading back what was drawn and writing it as a PNG.
#include <filesystem>
#include <string>

#include "engine/base/math.h"

namespace desktop {

// The bound framebuffer's colour, `size` pixels, written top row first. False with `error` set.
bool write_screenshot(const std::filesystem::path& file, glm::ivec2 size, std::string& error);

}  // namespace desktop
