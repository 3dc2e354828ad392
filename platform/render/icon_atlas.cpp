/*
 * Reads the icon rectangles from JSON and turns them into texture coordinates on request; load
 * must have succeeded for cell to find anything.
 */
#include "platform/render/icon_atlas.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace render {

bool IconAtlas::load(const std::filesystem::path& content_dir) {
    cells_.clear();
    std::ifstream in(content_dir / "textures/ui/icons.json");
    if (!in) return false;
    // With exceptions off, a syntax error gives a discarded value, which the is_object test then
    // rejects.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("icons") || !j["icons"].is_object()) return false;
    extent_ = engine::vec2(j.value("width", 1.0f), j.value("height", 1.0f));
    if (extent_.x <= 0 || extent_.y <= 0) return false;
    for (auto& [name, c] : j["icons"].items()) {
        if (!c.is_object()) continue;
        cells_[name] = engine::vec4(c.value("x", 0.0f), c.value("y", 0.0f), c.value("w", 0.0f),
                                    c.value("h", 0.0f));
    }
    return !cells_.empty();
}

bool IconAtlas::cell(const std::string& name, engine::vec2& uv0, engine::vec2& uv1) const {
    auto it = cells_.find(name);
    if (it == cells_.end()) return false;
    const engine::vec4 c = it->second;
    // The picture is flipped on load: rows count up from its bottom.
    uv0 = {c.x / extent_.x, 1 - (c.y + c.w) / extent_.y};
    // In a picture 100 pixels tall, a cell at y 10 with height 20 spans v from 1 - 30 / 100 = 0.7
    // to 1 - 10 / 100 = 0.9.
    uv1 = {(c.x + c.z) / extent_.x, 1 - c.y / extent_.y};
    return true;
}

}  // namespace render
