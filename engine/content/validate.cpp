// Content::validate_all: every file of the content folder.
#include <algorithm>

#include "engine/content/content.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Paths of the .json files below `dir`, relative and without the extension, in order.
std::vector<std::string> json_files(const fs::path& dir) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), dir).replace_extension("").generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

std::vector<std::string> Content::validate_all() {
    std::vector<std::string> errors;
    auto attempt = [&](auto&& fn) {
        try {
            fn();
        } catch (const ContentError& e) {
            errors.emplace_back(e.what());
        }
    };
    for (auto& s : project_.scenes) attempt([&] { scene(s); });
    if (!dir_.empty()) {
        for (auto& rel : json_files(dir_ / "resources")) attempt([&] { prefab(rel); });
        for (auto& rel : json_files(dir_ / "animators"))
            attempt([&] { controller("animators/" + rel); });
    }
    return errors;
}

}  // namespace engine
