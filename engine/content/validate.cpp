// Content::validate_all: every file of the content folder, then what the loaded content names.
#include <algorithm>
#include <set>
#include <tuple>

#include "engine/content/content.h"
#include "engine/content/json_read.h"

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

const Strings& Content::strings() {
    if (!strings_read_) {
        strings_read_ = true;
        if (!dir_.empty() && fs::exists(dir_ / "strings")) strings_.load(dir_ / "strings");
    }
    return strings_;
}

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
        if (fs::exists(dir_ / "strings")) {
            Strings check;
            check.load(dir_ / "strings", &errors);
        }
    }
    // Loading a template below may add to uses_, so walk by index.
    std::set<std::tuple<Use::Kind, std::string, std::string>> seen;
    for (std::size_t i = 0; i < uses_.size(); ++i) {
        const Use u = uses_[i];
        if (!seen.emplace(u.kind, u.name, u.where).second) continue;
        if (u.kind == Use::Kind::Scene) {
            if (project_.build_index(u.name) < 0)
                errors.push_back(u.where + " the scene " + quote(u.name) +
                                 ", which is not in the build list");
            continue;
        }
        bool faulty = false;  // a template that fails to load has its own message above
        Prefab p;
        try {
            p = prefab(u.name);
        } catch (const ContentError&) {
            faulty = true;
        }
        if (!p && !faulty)
            errors.push_back(u.where + " the template " + quote(u.name) + ", which does not exist");
    }
    return errors;
}

}  // namespace engine
