#pragma once
// Everything one frame shows: the 3D view, the screen UI and the ads overlay, with the GL
// resources they share (font atlas, textures, meshes).
#include <filesystem>
#include <string>

#include "engine/base/math.h"
#include "platform/render/canvas.h"
#include "platform/render/font.h"
#include "platform/render/icon_atlas.h"
#include "platform/render/scaled_target.h"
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
    // `insets`: what a notch or rounded corners take from the screen's edges.
    void layout(const engine::World& world, glm::ivec2 size, ui::Insets insets = {});
    const ui::Layout& ui() const { return layout_; }
    // The screen's density, for thumb-sized sticks and buttons; 0 (unknown) leaves them as laid
    // out.
    void set_pixels_per_mm(float v) { pixels_per_mm_ = v; }
    // Draws the frame into the bound framebuffer, with the layout from the last layout() call.
    void draw(engine::World& world, glm::ivec2 size, const ui::Held& held,
              const AdsOverlay* overlay);
    // The 3D view's resolution as a fraction of the framebuffer's side; below 1 it is drawn
    // offscreen and stretched over the screen, the UI drawn over it at full resolution.
    void set_render_scale(float scale) { render_scale_ = scale; }
    // The size the 3D view was last drawn at.
    glm::ivec2 view_size() const { return view_size_; }
    // Draw calls of the last frame: 3D batches, 3D text, UI and overlay.
    int draw_calls() const { return draw_calls_; }
    const RenderStats& scene_stats() const { return scene_.stats(); }
    SceneRenderer& scene() { return scene_; }  // its light and fog settings

private:
    bool warned_long_text_ = false;  // once a run
    Font font_;
    Canvas canvas_;
    Textures textures_;
    IconAtlas icons_;
    SceneRenderer scene_;
    ScaledTarget target_;
    ui::Layout layout_;
    float render_scale_ = 1;
    glm::ivec2 view_size_{0};
    float pixels_per_mm_ = 0;
    int draw_calls_ = 0;
};

}  // namespace render
