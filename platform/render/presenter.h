#pragma once
// Everything one frame shows: the 3D view, the screen UI and the ads overlay, with the GL
// resources they share (font atlas, textures, meshes).
#include <filesystem>
#include <string>

#include "engine/base/math.h"
#include "platform/render/canvas.h"
#include "platform/render/font.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/textures.h"
#include "platform/ui/layout.h"

namespace engine {
class World;
}
namespace ui {
class Held;
}

namespace render {

class AdsOverlay;

class Presenter {
public:
    // Needs a current GL context. A font that does not load is `font_warning` (no text is drawn);
    // a GL failure is false with `error` set.
    bool init(const std::string& font_override, const std::filesystem::path& content_dir,
              std::string& error, std::string& font_warning);
    // Lays the UI out for the world as it is now, in a framebuffer of `size`.
    void layout(const engine::World& world, glm::ivec2 size);
    const ui::Layout& ui() const { return layout_; }
    // The screen's density, for thumb-sized sticks and buttons; 0 (unknown) leaves them as laid
    // out.
    void set_pixels_per_mm(float v) { pixels_per_mm_ = v; }
    // Draws the frame into the bound framebuffer, with the layout from the last layout() call.
    void draw(engine::World& world, glm::ivec2 size, const ui::Held& held,
              const AdsOverlay* overlay);
    // Draw calls of the last frame: 3D batches, 3D text, UI and overlay.
    int draw_calls() const { return draw_calls_; }
    const RenderStats& scene_stats() const { return scene_.stats(); }
    SceneRenderer& scene() { return scene_; }  // its light and fog settings

private:
    Font font_;
    Canvas canvas_;
    Textures textures_;
    SceneRenderer scene_;
    ui::Layout layout_;
    float pixels_per_mm_ = 0;
    int draw_calls_ = 0;
};

}  // namespace render
