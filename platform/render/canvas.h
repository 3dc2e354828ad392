#pragma once
// Flat shapes and text in one batch: rectangles, discs (on-screen sticks) and glyphs, in window
// pixels for the UI or in world space for 3D text. One draw call per flush.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "engine/base/math.h"
#include "platform/render/font.h"

namespace render {

enum class Align { Left, Center };

class Canvas {
public:
    ~Canvas();
    bool init(const Font* font, std::string& error);  // needs a current GL context

    // Window pixels, origin bottom left.
    void begin_screen(engine::vec2 window);
    // World space: `view_projection` and the object's `model`; glyph units are world units.
    void begin_world(const glm::mat4& view_projection);

    void rect(engine::vec2 min, engine::vec2 max, engine::vec4 color);
    void disc(engine::vec2 center, float radius, engine::vec4 color);
    // A rectangle with round corners (radius clamped to half the shorter side: a disc or a
    // pill), its edge blurred over `soft` pixels; `ring` above 0 keeps only a band that wide
    // inside the edge.
    void rounded(engine::vec2 min, engine::vec2 max, float radius, engine::vec4 color,
                 float soft = 1, float ring = 0);
    // A part (uv0..uv1, v down from the image's top) of an RGBA texture, multiplied by `tint`.
    // A change of texture flushes the batch.
    void image(engine::vec2 min, engine::vec2 max, engine::vec2 uv0, engine::vec2 uv1,
               GLuint texture, engine::vec4 tint);
    // Text centred in the box (min, max), wrapped to its width; `px` is the font height in pixels;
    // `outline` pixels of `outline_color` round each glyph when above 0.
    void text_box(std::string_view utf8, engine::vec2 min, engine::vec2 max, float px,
                  engine::vec4 color, float outline = 0,
                  engine::vec4 outline_color = engine::vec4(0, 0, 0, 1));
    // One line with its baseline starting at `pen`.
    void text_line(std::string_view utf8, engine::vec2 pen, float px, engine::vec4 color);
    // Text laid in the object's x-y plane, centred on its origin, lines `size` tall.
    void text_world(std::string_view utf8, const glm::mat4& model, float size, engine::vec4 color);

    // Texts are drawn up to this many characters: a text of megabytes would otherwise cost
    // gigabytes of glyphs and seconds a frame.
    static constexpr std::size_t kMaxTextChars = 4096;
    // Texts cut short since the last call (the caller warns about them).
    int take_capped() { return std::exchange(capped_, 0); }

    void flush();  // draws what was queued since begin_*
    int draw_calls() const { return draw_calls_; }
    void reset_stats() { draw_calls_ = 0; }
    const Font* font() const { return font_; }

private:
    struct V {
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float mode;                  // 0 solid, 1 glyph, 2 disc, 3 rounded box, 4 image
        float hx, hy, radius, soft;  // rounded box
        float ring;
    };
    std::string_view capped(std::string_view utf8);
    int capped_ = 0;
    void quad(engine::vec3 a, engine::vec3 b, engine::vec3 c, engine::vec3 d, engine::vec2 uv0,
              engine::vec2 uv1, engine::vec4 color, float mode, engine::vec4 shape = {},
              float ring = 0);

    const Font* font_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
    GLuint image_ = 0;  // the image texture of the batch
    GLint u_matrix_ = -1;
    glm::mat4 matrix_{1};
    bool world_ = false;
    std::vector<V> verts_;
    int draw_calls_ = 0;
};

}  // namespace render
