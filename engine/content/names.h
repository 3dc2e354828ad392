#pragma once
// What content may name: scenes by name, resources by a path that stays inside the content folder.
#include <string_view>

namespace engine {

// A scene is named by its file under scenes/ without the ".json": a name, never a path.
inline bool is_scene_name(std::string_view s) {
    return !s.empty() && s != "." && s != ".." &&
           s.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A template, sound, animator or texture: names joined by "/", none empty, "." or "..", so it
// can name nothing outside the folder it is looked up in (no absolute paths, no way up).
inline bool is_content_path(std::string_view s) {
    if (s.empty() || s.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
        return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = s.find('/', start);
        const std::string_view part = s.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

}  // namespace engine
