/*
 * Turns a TrueType file into one bitmap of glyphs, then answers layout questions from the numbers
 * kept beside it. font_problem and load both go through read_font, which checks the file's
 * structure before stb_truetype parses it. load must succeed before glyph gives quads; width adds
 * up glyph advances, and wrap breaks lines by calling width. Text enters as UTF-8 and is split
 * into code points by decode_utf8, so measuring goes through the same '?' substitutions as glyph
 * lookup.
 */
#include "platform/render/font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

namespace render {

using engine::vec2;

namespace {
// Both ends are baked, so there are 255 - 32 + 1 = 224 glyphs, and chars_ is indexed by code point
// minus kFirst.
constexpr char32_t kFirst = 32, kLast = 255;
}

// A ZEDFRONT_FONT that is set but empty counts as unset. The path is not checked for existence
// here; read_font reports that.
std::filesystem::path font_file(const std::string& override_path) {
    if (!override_path.empty()) return override_path;
    if (const char* env = std::getenv("ZEDFRONT_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {

// Reads a big-endian number, the byte order of TrueType files: the bytes 0x00 0x12 give 18. At
// most 4 bytes fit the result.
std::uint32_t be(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Where the first font starts, or -1. stb_truetype trusts the file: it is given only a file
// whose header, table directory and tables lie inside it.
int font_offset(const std::vector<unsigned char>& ttf) {
    if (ttf.size() < 16) return -1;  // what stb reads to find the font
    const int offset = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (offset < 0) return -1;
    // The limits below are written as subtractions from n, each after a check that it cannot go
    // under zero, because a sum of values taken from the file could wrap around and pass.
    const std::size_t n = ttf.size(), at = static_cast<std::size_t>(offset);
    if (at > n || n - at < 12) return -1;
    const std::size_t tables = be(&ttf[at + 4], 2);
    // A 12-byte header comes first, then 16 bytes per table entry. A 300-byte file with its font
    // at 0 has room for (300 - 12) / 16 = 18 entries, so a count of 19 is refused.
    if ((n - at - 12) / 16 < tables) return -1;
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* entry = &ttf[at + 12 + 16 * i];
        // An entry holds the table's start at byte 8 and its length at byte 12. The start counts
        // from the beginning of the file, not from the font's offset, so it is compared with n.
        const std::size_t start = be(entry + 8, 4), length = be(entry + 12, 4);
        if (start > n || length > n - start) return -1;
    }
    return offset;
}

// The file's bytes and the font's offset in them, or the reason there is no font.
std::string read_font(const std::filesystem::path& file, std::vector<unsigned char>& ttf,
                      int& offset) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "font " + file.string() +
               " cannot be read (install fonts-dejavu-core or set ZEDFRONT_FONT)";
    ttf.assign(std::istreambuf_iterator<char>(in), {});
    offset = font_offset(ttf);
    stbtt_fontinfo info;
    // The offset is tested first, so stb never gets -1. The info filled in here is dropped: it
    // points into ttf, and load sets up its own.
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset))
        return file.string() + " is not a TrueType font";
    return "";
}

}  // namespace

// Makes the same checks as load up to the baking, so a file that passes can still fail there if
// its glyphs do not fit the atlas.
std::string font_problem(const std::filesystem::path& file) {
    std::vector<unsigned char> ttf;
    int offset = -1;
    return read_font(file, ttf, offset);
}

// Works in local buffers and changes the members only after the last failure exit, so a failed
// load leaves an earlier font usable.
bool Font::load(const std::filesystem::path& file, std::string& error) {
    std::vector<unsigned char> ttf;
    int offset = -1;
    error = read_font(file, ttf, offset);
    if (!error.empty()) return false;
    stbtt_fontinfo info;
    stbtt_InitFont(&info, ttf.data(), offset);
    std::vector<std::uint8_t> atlas(std::size_t(kAtlas) * kAtlas);
    std::vector<stbtt_packedchar> packed(kLast - kFirst + 1);
    stbtt_pack_context pc;
    // The 2 is the padding in pixels between glyphs, which keeps filtered sampling from picking up
    // a neighbour.
    if (!stbtt_PackBegin(&pc, atlas.data(), kAtlas, kAtlas, 0, 2, nullptr)) {
        error = "font atlas could not be set up";
        return false;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    // Font index 0 matches the font whose offset font_offset checked. The result is 0 when some
    // glyph found no room.
    const int ok = stbtt_PackFontRange(&pc, ttf.data(), 0, kBaked, int(kFirst), int(packed.size()),
                                       packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) {
        error = "font " + file.string() + " does not fit its atlas";
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // At this scale ascent minus descent is 1, so the stored metrics only need multiplying by a
    // pixel height.
    const float s = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = float(asc) * s;
    descent_ = float(desc) * s;
    gap_ = float(gap) * s;
    chars_.clear();
    for (auto& p : packed)
        chars_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
    atlas_ = std::move(atlas);
    return true;
}

bool Font::glyph(char32_t cp, float px, GlyphQuad& q, float& advance) const {
    if (chars_.empty()) return false;
    // Control characters land here too: a tab or newline passed in draws and measures as '?'.
    if (cp < kFirst || cp > kLast) cp = '?';
    const Packed& p = chars_[cp - kFirst];
    const float k = px / kBaked;
    // stb's offsets grow downwards from the baseline; ours grow upwards.
    q.min = vec2(p.xoff, -p.yoff2) * k;
    // With px 16 the factor is 16 / 64 = 0.25, so a glyph whose yoff is -40 has its top 10 pixels
    // above the baseline.
    q.max = vec2(p.xoff2, -p.yoff) * k;
    // The atlas has its top row first, so the quad's lower edge takes the larger row, y1.
    q.uv_min = vec2(float(p.x0), float(p.y1)) / float(kAtlas);
    q.uv_max = vec2(float(p.x1), float(p.y0)) / float(kAtlas);
    advance = p.xadvance * k;
    return true;
}

// Sums plain advances without kerning. With no font loaded it is 0, and wrap then breaks only at
// '\n'.
float Font::width(std::string_view utf8, float px) const {
    float w = 0, adv = 0;
    GlyphQuad q;
    for (char32_t c : decode_utf8(utf8))
        if (glyph(c, px, q, adv)) w += adv;
    return w;
}

// Fills each line greedily, one paragraph per '\n'. An empty paragraph still yields an empty line,
// so blank lines and a trailing '\n' are kept.
std::vector<std::string> Font::wrap(std::string_view text, float px, float max_width) const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        std::string line;
        std::size_t i = 0;
        // The bound includes para.size() so that an empty paragraph, or the empty word after a
        // final space, gets its turn; substr accepts that position.
        while (i <= para.size()) {
            std::size_t sp = para.find(' ', i);
            if (sp == std::string_view::npos) sp = para.size();
            const std::string_view word = para.substr(i, sp - i);
            std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            // Requiring a non-empty line is what keeps an overlong word whole instead of pushing
            // an empty line before it.
            if (max_width > 0 && !line.empty() && width(candidate, px) > max_width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = std::move(candidate);
            }
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::u32string decode_utf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes the lead byte announces, or -1 when it cannot
        // start a character.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + std::size_t(n) >= s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload. For 0xC3 0xA9, n is 1, 0xC3 & 0x1F is 3, and 3
        // << 6 | 0x29 gives 233, an e with an acute accent.
        char32_t cp = n == 0 ? c : c & (0x3F >> n);
        bool good = true;
        for (int k = 1; k <= n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((b >> 6) != 2) good = false;
            cp = cp << 6 | (b & 0x3F);
        }
        out.push_back(good ? cp : U'?');
        // After a bad sequence only the lead byte is skipped, so 0xC3 followed by 'A' reads as '?'
        // and then 'A'.
        i += good ? std::size_t(n) + 1 : 1;
    }
    return out;
}

}  // namespace render
