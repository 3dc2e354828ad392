#pragma once
// The UI icon atlas: one picture of icon cells (textures/ui/icons.png) and the rectangle of each
// named icon in it (icons.json, pixels from the top left).
#include <filesystem>
#include <map>
#include <string>

#include "engine/base/math.h"

namespace render {

class IconAtlas {
public:
    static constexpr const char* kTexture = "textures/ui/icons.png";
    // False (and no icons) when the description is missing or malformed.
    bool load(const std::filesystem::path& content_dir);
    // Texture coordinates of the icon's cell, v up as the textures are loaded; false when the
    // atlas has no such icon.
    bool cell(const std::string& name, engine::vec2& uv0, engine::vec2& uv1) const;
    std::size_t size() const { return cells_.size(); }

private:
    std::map<std::string, engine::vec4> cells_;  // x, y, w, h
    engine::vec2 extent_{1};
};

}  // namespace render
