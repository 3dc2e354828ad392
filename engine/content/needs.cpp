/*
 * Keeps one process-wide table from class name to declared needs, which declare_needs extends and
 * needs_of reads without copying.
 */
#include "engine/content/needs.h"

#include <map>

namespace engine {

namespace {
std::map<std::string, ClassNeeds, std::less<>>& table() {
    // A function-local static is built on first use, so declarations made from other files' static
    // initializers find it ready.
    static std::map<std::string, ClassNeeds, std::less<>> t;  // filled while statics start
    return t;
}
}  // namespace

void declare_needs(const std::string& class_name, ClassNeeds needs) {
    ClassNeeds& n = table()[class_name];
    n.templates.insert(n.templates.end(), needs.templates.begin(), needs.templates.end());
    n.scenes.insert(n.scenes.end(), needs.scenes.begin(), needs.scenes.end());
    if (needs.scenes_from_fields) {
        if (!n.scenes_from_fields) {
            n.scenes_from_fields = std::move(needs.scenes_from_fields);
        } else {
            // Both functions are moved out before the member is reassigned, so the new lambda owns
            // copies of them and never calls itself. Results are joined, earlier declaration
            // first, with duplicates kept.
            auto a = std::move(n.scenes_from_fields), b = std::move(needs.scenes_from_fields);
            n.scenes_from_fields = [a, b](const Component& c) {
                auto out = a(c);
                for (auto& s : b(c)) out.push_back(std::move(s));
                return out;
            };
        }
    }
}

const ClassNeeds* needs_of(std::string_view class_name) {
    auto& t = table();
    auto it = t.find(class_name);
    return it == t.end() ? nullptr : &it->second;
}

}  // namespace engine
