/*
 * Runs a frame in order: the 3D scene, at reduced size if asked, then the UI and the ads overlay
 * over it at full size. init comes first, and layout must run before draw, which paints whatever
 * layout_ last held.
 */
#include "platform/render/presenter.h"

#include "engine/content/desc.h"
#include "engine/scene/world.h"
#include "platform/render/ads_overlay.h"
#include "platform/render/ui_painter.h"

namespace render {

bool Presenter::init(const std::string& font_override, const std::filesystem::path& content_dir,
                     std::string& error, std::string& font_warning) {
    if (!font_.load(font_file(font_override), font_warning)) {
        // Play on without text rather than not at all.
    }
    textures_.set_root(content_dir);
    icons_.load(content_dir);  // without it the UI is drawn without its icons
    // The canvas gets the font even when loading it failed, so glyph lookups simply find nothing.
    if (!canvas_.init(&font_, error)) return false;
    return scene_.init(error) && target_.init(error);
}

void Presenter::layout(const engine::World& world, glm::ivec2 size, ui::Insets insets) {
    layout_.build(world, engine::vec2(size), world.project().reference_screen, pixels_per_mm_,
                  insets);
}

void Presenter::draw(engine::World& world, glm::ivec2 size, const ui::Held& held,
                     const AdsOverlay* overlay) {
    canvas_.reset_stats();
    GLint screen_fb = 0;
    // Read before target_.bind, so that present is given the framebuffer the caller had bound.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen_fb);
    view_size_ = size;
    if (render_scale_ < 1) {
        // 1920 x 1080 at 0.5 becomes 960 x 540; a tiny scale still leaves 1 pixel a side. If bind
        // fails, the view is drawn at full size.
        const glm::ivec2 scaled =
            glm::max(glm::ivec2(1), glm::ivec2(glm::round(engine::vec2(size) * render_scale_)));
        if (scaled != size && target_.bind(scaled)) view_size_ = scaled;
    }
    scene_.draw(world, view_size_, textures_, canvas_);
    if (view_size_ != size) target_.present(GLuint(screen_fb), size);
    // The canvas has so far counted only the scene's 3D text, which the scene's own count
    // includes; subtracting it below avoids counting it twice.
    const int text3d = canvas_.draw_calls();
    canvas_.begin_screen(engine::vec2(size));
    paint_ui(canvas_, layout_, held, {&icons_, &textures_, &world.log()});
    if (overlay) overlay->draw(canvas_, engine::vec2(size), layout_.scale());
    canvas_.flush();
    if (canvas_.take_capped() > 0 && !warned_long_text_) {
        warned_long_text_ = true;
        world.log().warn("a text longer than " + std::to_string(Canvas::kMaxTextChars) +
                         " characters is drawn cut short");
    }
    draw_calls_ = scene_.stats().draw_calls + (canvas_.draw_calls() - text3d);
}

}  // namespace render
