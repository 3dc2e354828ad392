#pragma once
// A TrueType font baked once into an atlas with stb_truetype (Latin-1), laid out at any size.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace render {

// The font file: `override` when given, else $ZEDFRONT_FONT, else DejaVu Sans where Debian puts it.
std::filesystem::path font_file(const std::string& override_path);

// Empty when `file` can be read and holds a TrueType font whose tables lie inside it; otherwise
// why not ("FILE is not a TrueType font", ...). Needs no GL: a program checks a named font before
// its window opens.
std::string font_problem(const std::filesystem::path& file);

struct GlyphQuad {
    engine::vec2 min, max;        // pixels, y up, relative to the pen on the baseline
    engine::vec2 uv_min, uv_max;  // in the atlas
};

class Font {
public:
    static constexpr int kAtlas = 1024;  // atlas side in pixels
    static constexpr float kBaked = 64;  // pixel height the glyphs are baked at

    // False with `error` set when the file cannot be read or is not a font.
    bool load(const std::filesystem::path& file, std::string& error);
    bool loaded() const { return !atlas_.empty(); }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }  // kAtlas x kAtlas, alpha

    // The quad of one code point at `px` pixels tall and how far the pen moves after it.
    bool glyph(char32_t cp, float px, GlyphQuad& q, float& advance) const;
    float ascent(float px) const { return ascent_ * px; }
    float descent(float px) const { return descent_ * px; }  // negative
    float line_height(float px) const { return (ascent_ - descent_ + gap_) * px; }
    float width(std::string_view utf8, float px) const;
    // Lines of `utf8` at `px`, broken at '\n' and at spaces so none is wider than `max_width`
    // (0: no limit; a single word wider than the limit stays whole).
    std::vector<std::string> wrap(std::string_view utf8, float px, float max_width) const;

private:
    std::vector<std::uint8_t> atlas_;
    struct Packed {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    std::vector<Packed> chars_;                 // code points 32..255
    float ascent_ = 0, descent_ = 0, gap_ = 0;  // per pixel of height
};

// Code points of UTF-8 text; bad bytes read as '?'.
std::u32string decode_utf8(std::string_view s);

}  // namespace render
