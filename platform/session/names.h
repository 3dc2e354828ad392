#pragma once
// Checks on names that come from outside (command lines, scripts) before they reach the game.
#include <string_view>

#include "engine/content/names.h"

namespace session {

// Well-formed UTF-8 (no stray continuation bytes, overlong forms, surrogates or code points above
// U+10FFFF): what the store's JSON file holds unchanged. A key that is not would be saved with
// U+FFFD in place of its bad bytes and never read back under its own name.
inline bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            n = 1, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(n) >= s.size()) return false;  // cut short
        for (int k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(n) + 1;
    }
    return true;
}

// The content loader's rule, so a name refused here is refused in a build list too.
inline bool is_scene_name(std::string_view s) {
    return engine::is_scene_name(s);
}

}  // namespace session
