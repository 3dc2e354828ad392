/*
 * Collects flat shapes, glyphs and images as triangles in one vertex list and sends them to OpenGL
 * in one blended draw. begin_screen() or begin_world() sets the matrix and empties the list, the
 * shape calls append six vertices per quad, and flush() uploads and draws them; whatever is still
 * queued at the next begin is dropped. A mode stored in each vertex tells the one fragment shader
 * how to fill it, so different shapes share a draw and cover each other in the order they were
 * queued. init() has to succeed before anything is flushed.
 */
#include "platform/render/canvas.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_program.h"

namespace render {

using engine::vec2;
using engine::vec3;
using engine::vec4;

namespace {

// The mode arrives as a float, and adding 0.5 before the cut to int keeps a 3 from becoming 2. The
// flat outputs are equal at all corners of a quad, so they need no blending between vertices.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in float a_ring;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
flat out int v_mode;
flat out vec4 v_shape;
flat out float v_ring;
void main() {
    gl_Position = u_matrix * vec4(a_pos, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_mode = int(a_mode + 0.5);
    v_shape = a_shape;
    v_ring = a_ring;
}
)";

// The mode decides how the coverage is found; mode 0 keeps it at 1. For a rounded box of half size
// (50, 20) and radius 10, the point (50, 0) gives q = (10, -10) and d = 10 + 0 - 10 = 0, hence
// coverage 0.5 right on the edge, more inside and less outside.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
flat in int v_mode;
flat in vec4 v_shape;
flat in float v_ring;
uniform sampler2D u_atlas;
uniform sampler2D u_image;
out vec4 o_color;
void main() {
    float a = 1.0;
    vec3 rgb = v_color.rgb;
    if (v_mode == 1) {
        a = texture(u_atlas, v_uv).r;
    } else if (v_mode == 2) {
        float d = length(v_uv * 2.0 - 1.0);
        float w = fwidth(d);
        a = 1.0 - smoothstep(1.0 - w, 1.0, d);
    } else if (v_mode == 3) {
        // Rounded box by its distance field: v_uv is pixels from the centre, v_shape the half
        // size, corner radius and edge softness; a ring keeps only a band inside the edge.
        vec2 q = abs(v_uv) - v_shape.xy + v_shape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - v_shape.z;
        float soft = max(v_shape.w, 1.0);
        a = clamp(0.5 - d / soft, 0.0, 1.0);
        if (v_ring > 0.0) a *= clamp(0.5 + (d + v_ring), 0.0, 1.0);
    } else if (v_mode == 4) {
        vec4 t = texture(u_image, v_uv);
        rgb *= t.rgb;
        a = t.a;
    }
    o_color = vec4(rgb, v_color.a * a);
    if (o_color.a <= 0.0) discard;
}
)";

}  // namespace

// An id of 0 was never created, so a canvas whose init() failed early has nothing to delete.
// Otherwise the GL context must still be current here. Textures given to image() stay with the
// caller.
Canvas::~Canvas() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (program_) glDeleteProgram(program_);
}

bool Canvas::init(const Font* font, std::string& error) {
    // A font that is not loaded counts as none: text calls then return at once, while shapes still
    // draw.
    font_ = font && font->loaded() ? font : nullptr;
    program_ = build_program(kVertex, kFragment, error);
    if (!program_) return false;
    u_matrix_ = glGetUniformLocation(program_, "u_matrix");
    // glUniform1i writes to the program in use, so this comes first. The values are texture units,
    // 0 for the atlas and 1 for images, and must agree with the binds in flush().
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "u_atlas"), 0);
    glUniform1i(glGetUniformLocation(program_, "u_image"), 1);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The locations below must match the shader's layout lines. The pointers at r and hx each read
    // four floats in a row, so the fields after them in V have to stay adjacent and in order.
    const auto stride = GLsizei(sizeof(V));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, r));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, mode));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, hx));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(V, ring));
    glBindVertexArray(0);

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Texels are one byte and rows are packed tightly; the default alignment of 4 would expect
    // padding after rows whose width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font_)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlas, Font::kAtlas, 0, GL_RED,
                     GL_UNSIGNED_BYTE, font_->atlas().data());
    else {
        // Without a font, one empty texel still gives the atlas sampler a valid texture.
        const std::uint8_t zero = 0;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
    }
    // The default minifying filter wants mipmaps, and none are uploaded, so the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void Canvas::begin_screen(vec2 window) {
    verts_.clear();
    world_ = false;
    matrix_ = glm::ortho(0.0f, window.x, 0.0f, window.y, -1.0f, 1.0f);
}

void Canvas::begin_world(const glm::mat4& view_projection) {
    verts_.clear();
    world_ = true;
    matrix_ = view_projection;
}

// The corners go round the quad: a takes uv0, c takes uv1, b mixes u of uv1 with v of uv0, and d
// the reverse. The triangles a b c and a c d share the diagonal.
void Canvas::quad(vec3 a, vec3 b, vec3 c, vec3 d, vec2 uv0, vec2 uv1, vec4 col, float mode,
                  vec4 shape, float ring) {
    const V va{a.x,   a.y,  a.z,     uv0.x,   uv0.y,   col.x,   col.y, col.z,
               col.w, mode, shape.x, shape.y, shape.z, shape.w, ring};
    V vb = va, vc = va, vd = va;
    vb.x = b.x, vb.y = b.y, vb.z = b.z, vb.u = uv1.x;
    vc.x = c.x, vc.y = c.y, vc.z = c.z, vc.u = uv1.x, vc.v = uv1.y;
    vd.x = d.x, vd.y = d.y, vd.z = d.z, vd.v = uv1.y;
    for (const V& v : {va, vb, vc, va, vc, vd}) verts_.push_back(v);
}

void Canvas::rounded(vec2 mn, vec2 mx, float radius, vec4 color, float soft, float ring) {
    const vec2 half = (mx - mn) * 0.5f, c = (mn + mx) * 0.5f;
    // An empty or inverted box draws nothing, which also keeps the upper bound of the clamp above
    // zero.
    if (half.x <= 0 || half.y <= 0) return;
    // A 180 by 64 box asked for radius 100 gets 32, which makes it a pill.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad reaches past the edge by the softness, so a blurred edge is not cut off.
    const vec2 m = vec2(std::max(soft, 1.0f));
    const vec2 a = mn - m, b = mx + m;
    // For mode 3 the uv slots carry pixel offsets from the centre, not texture coordinates. The
    // same 180 by 64 box with softness 1 spans (-91, -33) to (91, 33), while the shader finds its
    // edge at 90 and 32.
    quad({a, 0}, {b.x, a.y, 0}, {b, 0}, {a.x, b.y, 0}, a - c, b - c, color, 3,
         vec4(half, radius, soft), ring);
}

void Canvas::image(vec2 mn, vec2 mx, vec2 uv0, vec2 uv1, GLuint texture, vec4 tint) {
    if (!texture) return;
    // A batch has room for one image texture, so the queue is drawn with the old one before the
    // switch. This sends the plain shapes too, which keeps the drawing order.
    if (texture != image_ && !verts_.empty()) flush();
    image_ = texture;
    quad({mn, 0}, {mx.x, mn.y, 0}, {mx, 0}, {mn.x, mx.y, 0}, uv0, uv1, tint, 4);
}

void Canvas::rect(vec2 mn, vec2 mx, vec4 color) {
    quad({mn, 0}, {mx.x, mn.y, 0}, {mx, 0}, {mn.x, mx.y, 0}, {0, 0}, {1, 1}, color, 0);
}

void Canvas::disc(vec2 c, float r, vec4 color) {
    quad({c - r, 0}, {c.x + r, c.y - r, 0}, {c + r, 0}, {c.x - r, c.y + r, 0}, {0, 0}, {1, 1},
         color, 2);
}

// The text up to kMaxTextChars code points (lead bytes counted), never splitting one.
std::string_view Canvas::capped(std::string_view utf8) {
    // A code point takes at least one byte, so a text with no more bytes than the limit cannot
    // exceed it and needs no scan.
    if (utf8.size() <= kMaxTextChars) return utf8;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a code point and are not counted.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        // Compares the count before this lead byte, so the cut falls where code point 4097 begins
        // and the first 4096 stay whole.
        if (chars++ == kMaxTextChars) {
            // Counts calls, not distinct texts: an outlined text_box() comes through here nine
            // times.
            ++capped_;
            return utf8.substr(0, i);
        }
    }
    return utf8;
}

void Canvas::text_line(std::string_view utf8, vec2 pen, float px, vec4 color) {
    if (!font_) return;
    GlyphQuad q;
    float adv = 0;
    for (char32_t cp : decode_utf8(utf8)) {
        // When glyph() returns false the code point is skipped and the pen stays where it was.
        if (!font_->glyph(cp, px, q, adv)) continue;
        const vec2 a = pen + q.min, b = pen + q.max;
        // A glyph with an empty box queues no quad but still moves the pen.
        if (b.x > a.x && b.y > a.y)
            quad({a, 0}, {b.x, a.y, 0}, {b, 0}, {a.x, b.y, 0}, q.uv_min, q.uv_max, color, 1);
        pen.x += adv;
    }
}

void Canvas::text_box(std::string_view utf8, vec2 mn, vec2 mx, float px, vec4 color, float outline,
                      vec4 outline_color) {
    if (!font_ || px <= 0) return;
    if (outline > 0) {
        // Eight offset copies in ink under the text make its outline.
        const float o = outline;
        // The diagonals use 0.7, close to 1 / sqrt(2), so all eight copies lie about equally far
        // from the text.
        const vec2 offs[] = {{-o, 0},
                             {o, 0},
                             {0, -o},
                             {0, o},
                             {-o * 0.7f, -o * 0.7f},
                             {o * 0.7f, -o * 0.7f},
                             {-o * 0.7f, o * 0.7f},
                             {o * 0.7f, o * 0.7f}};
        // The inner call leaves the outline at its default of 0, so it goes one level deep. The
        // copies are queued first and end up beneath the text, and their alpha is multiplied by
        // the text's so both fade together.
        for (vec2 d : offs)
            text_box(utf8, mn + d, mx + d, px,
                     vec4(vec3(outline_color), outline_color.w * color.w));
    }
    const auto lines = font_->wrap(capped(utf8), px, mx.x - mn.x);
    const float lh = font_->line_height(px);
    // With line height 20, ascent 15, descent -5 and a box from y 0 to 100, two lines make a block
    // of 40 and the first baseline is 50 + 20 - 15 - 0 = 55, the next 35.
    const float block = lh * float(lines.size());
    // First baseline so the block of lines sits in the middle of the box.
    float base = (mn.y + mx.y) * 0.5f + block * 0.5f - font_->ascent(px) -
                 (lh - (font_->ascent(px) - font_->descent(px))) * 0.5f;
    for (auto& line : lines) {
        const float w = font_->width(line, px);
        text_line(line, {(mn.x + mx.x) * 0.5f - w * 0.5f, base}, px, color);
        base -= lh;
    }
}

void Canvas::text_world(std::string_view utf8, const glm::mat4& model, float size, vec4 color) {
    if (!font_ || size <= 0) return;
    // Lay out in pixels at the baked size, then map pixels to world units of the object.
    const float px = Font::kBaked;
    const float k = size / font_->line_height(px);
    const auto lines = font_->wrap(capped(utf8), px, 0);
    const float lh = font_->line_height(px);
    float base = lh * float(lines.size()) * 0.5f - font_->ascent(px);
    // Vertices before this index were already moved to world space by earlier calls and must not
    // be transformed again.
    const std::size_t first = verts_.size();
    for (auto& line : lines) {
        text_line(line, {-font_->width(line, px) * 0.5f, base}, px, color);
        base -= lh;
    }
    const glm::mat4 m = model * glm::scale(glm::mat4(1), vec3(k, k, k));
    for (std::size_t i = first; i < verts_.size(); ++i) {
        V& v = verts_[i];
        // The w of the result is dropped, so the model matrix has to be affine.
        const vec4 p = m * vec4(v.x, v.y, 0, 1);
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
}

void Canvas::flush() {
    if (verts_.empty()) return;
    glUseProgram(program_);
    glUniformMatrix4fv(u_matrix_, 1, GL_FALSE, glm::value_ptr(matrix_));
    glActiveTexture(GL_TEXTURE1);
    // The atlas stands in when no image was set, so the image sampler has a texture bound either
    // way.
    glBindTexture(GL_TEXTURE_2D, image_ ? image_ : atlas_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts_.size() * sizeof(V)), verts_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (world_) {
        glEnable(GL_DEPTH_TEST);
        // World text is hidden by nearer things but writes no depth itself, so the soft edge of
        // one glyph cannot hide what is drawn behind it later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts_.size()));
    ++draw_calls_;
    // Turned back on because a later clear of the depth buffer obeys this mask. Blending and the
    // depth test stay as set above.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    // The matrix is kept, so more shapes can be queued and flushed under the same begin call.
    verts_.clear();
}

}  // namespace render
