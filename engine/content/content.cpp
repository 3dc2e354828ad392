/*
 * Turns the project file, scenes, templates, animator controllers and sounds into descriptions the
 * rest of the engine can share. A request goes first to a cache of finished results, then through
 * lookup, which prefers content added in memory over a file on disk, and then through a parser
 * whose result is cached only once it has passed its checks. Scenes and templates also append the
 * names they refer to to uses_ as they load. Templates may ask for further templates while they
 * load, so loading_ tracks the ones in progress. Adding a scene, template or controller in memory
 * drops the cached result of that name, and the next request parses the new JSON.
 */
#include "engine/content/content.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/animation/animator.h"
#include "engine/content/clip_length.h"
#include "engine/content/json_read.h"
#include "engine/content/names.h"
#include "engine/content/parser.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace json_read;

// A linear search, so a name listed twice gives its first position: with menu, town, menu, the
// index of menu is 0.
int ProjectSettings::build_index(std::string_view scene) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scene) return static_cast<int>(i);
    return -1;
}

// A depth-first walk with its own stack, whose size is the current nesting. For [1, [2]] the outer
// array makes it 1, the inner array makes it 2, and the result is 2. The result never exceeds
// limit + 1 for a limit of at least 1, which is enough to tell that the limit was passed.
int json_read::depth(const json& j, int limit) {
    if (!j.is_structured()) return 0;
    // Each frame is a container and the next of its values to look at.
    struct Frame {
        const json* v;
        json::const_iterator next;
    };
    std::vector<Frame> stack{{&j, j.cbegin()}};
    int deepest = 1;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.v->cend()) {
            stack.pop_back();
            continue;
        }
        // The iterator moves on before the child is pushed, so this frame resumes at the next
        // sibling once the child is done. The push may also reallocate the stack, after which f
        // must not be used; child refers into the JSON itself and stays valid.
        const json& child = *f.next++;
        if (!child.is_structured()) continue;
        stack.push_back({&child, child.cbegin()});
        deepest = std::max(deepest, static_cast<int>(stack.size()));
        if (deepest > limit) break;
    }
    return deepest;
}

// A file's JSON, from memory (tests and tools) or from disk; `value` is null when there is none.
struct Content::Found {
    std::optional<json> owned;
    const json* value = nullptr;
    std::string display;  // the file as messages name it
};

Content::Content() = default;

namespace {

// [[A, B], ...]: layer pairs whose volumes never meet, either way round.
std::array<std::uint32_t, 32> ignored_layer_pairs(const json& pairs, const std::string& w) {
    const std::string key = w + ": \"ignore_layer_collisions\"";
    if (!pairs.is_array()) throw ContentError(key + " must be an array of [layer, layer] pairs");
    std::array<std::uint32_t, 32> masks = all_layers_meet();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const json& e = pairs[i];
        // A long entry is cut to 37 characters and three dots, so at most 40 are shown in the
        // message.
        std::string shown = e.dump();
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        const std::string at = key + " entry " + std::to_string(i) + " (" + shown + ")";
        if (!e.is_array() || e.size() != 2)
            throw ContentError(at + " must be a pair [layer, layer]");
        const std::optional<int> a = detail::whole(e[0], 0, 31, false);
        const std::optional<int> b = detail::whole(e[1], 0, 31, false);
        if (!a || !b) throw ContentError(at + ": layers must be integers from 0 to 31");
        // Both directions are cleared to keep the masks symmetric: [3, 5] clears bit 5 of masks[3]
        // and bit 3 of masks[5]. A pair such as [4, 4] stops layer 4 from meeting itself, and
        // repeating a pair changes nothing. The range check above keeps the shift below the 32
        // bits of a mask.
        masks[*a] &= ~(std::uint32_t{1} << *b);
        masks[*b] &= ~(std::uint32_t{1} << *a);
    }
    return masks;
}

// [A, ...]: layers ray casts skip as well as layer 2.
std::uint32_t ray_skipped(const json& layers, const std::string& w) {
    const std::string key = w + ": \"rays_skip_layers\"";
    if (!layers.is_array()) throw ContentError(key + " must be an array of layers from 0 to 31");
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const std::optional<int> l = detail::whole(layers[i], 0, 31, false);
        if (!l)
            throw ContentError(key + " entry " + std::to_string(i) +
                               " must be a layer from 0 to 31");
        // Layers 2 and 5 give binary 100100, and a repeated layer sets the same bit again.
        bits |= std::uint32_t{1} << *l;
    }
    return bits;
}

}  // namespace

Content::Content(fs::path dir) : dir_(std::move(dir)) {
    const fs::path pf = dir_ / "project.json";
    auto j = read_json(pf, (dir_ / "project.json").string());
    if (!j) throw ContentError(pf.string() + ": not found (is --content the content folder?)");
    const std::string w = pf.string();
    // Besides refusing unknown keys, this throws unless the file is a JSON object, which the key
    // lookups below rely on.
    check_keys(*j,
               {"scenes", "fixed_step", "rays_hit_triggers", "ignore_layer_collisions",
                "rays_skip_layers", "reference_screen", "settings"},
               w);
    if (j->contains("scenes")) {
        const json& s = (*j)["scenes"];
        if (!s.is_array()) throw ContentError(w + ": \"scenes\" must be an array of scene names");
        for (auto& n : s) {
            if (!n.is_string() || !is_scene_name(n.get_ref<const std::string&>()))
                throw ContentError(w + ": \"scenes\" entry " + n.dump() +
                                   " must be a scene name, not a path");
            project_.scenes.push_back(n.get<std::string>());
        }
    }
    project_.fixed_step =
        num(*j, "fixed_step", 0.02f,
            Range{kMinFixedStep, false, kMaxFixedStep, "from 0.001 to 0.1 seconds"}, w);
    project_.rays_hit_triggers = flag(*j, "rays_hit_triggers", true, w);
    if (j->contains("ignore_layer_collisions"))
        project_.layer_masks = ignored_layer_pairs((*j)["ignore_layer_collisions"], w);
    // Merged into the default rather than assigned, so layer 2 stays skipped even when the list
    // leaves it out.
    if (j->contains("rays_skip_layers"))
        project_.ray_skipped_layers |= ray_skipped((*j)["rays_skip_layers"], w);
    project_.reference_screen = vecn<2>(*j, "reference_screen", vec2(1280, 720), w);
    if (!(project_.reference_screen.x >= 1 && project_.reference_screen.y >= 1))
        throw ContentError(w + ": \"reference_screen\" must be at least 1 by 1 pixels");
    if (j->contains("settings")) {
        if (!(*j)["settings"].is_object())
            throw ContentError(w + ": \"settings\" must be an object");
        project_.settings = (*j)["settings"];
    }
}

namespace {

// Nesting of exactly kMaxJsonDepth passes; one level more throws. The walk stops there, so hostile
// nesting costs no more than reaching that level.
void check_depth(const json& j, const std::string& display) {
    if (depth(j, kMaxJsonDepth) > kMaxJsonDepth)
        throw ContentError(display + ": nests deeper than " + std::to_string(kMaxJsonDepth) +
                           " levels of arrays and objects");
}

}  // namespace

std::optional<json> Content::read_json(const fs::path& file, const std::string& display) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    std::optional<json> j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        std::size_t line = 1, col = 1;
        const std::size_t upto = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        for (std::size_t i = 0; i < upto; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        // Drops the library's own prefix, since the position is already given in front; a message
        // without that phrase is kept whole.
        std::string msg = e.what();
        if (auto p = msg.find("syntax error"); p != std::string::npos) msg = msg.substr(p);
        throw ContentError(display + ":" + std::to_string(line) + ":" + std::to_string(col) +
                           ": malformed JSON: " + msg);
    }
    check_depth(*j, display);
    return j;
}

// Memory wins over disk, and its value is pointed to, not copied, so it must not be replaced while
// the result is in use. Disk JSON had its depth checked in read_json. With no content folder, a
// key absent from memory gives a null value, but display is still set for the caller's message.
Content::Found Content::lookup(const std::map<std::string, json>& memory, const std::string& key,
                               const fs::path& rel) const {
    Found f;
    if (auto m = memory.find(key); m != memory.end()) {
        f.display = rel.generic_string();
        check_depth(m->second, f.display);  // before anything walks it
        f.value = &m->second;
        return f;
    }
    f.display = (dir_ / rel).string();
    if (!dir_.empty()) f.owned = read_json(dir_ / rel, f.display);
    if (f.owned) f.value = &*f.owned;
    return f;
}

// Tells only that the scene can be found; its content is not parsed, so loading it may still
// throw.
bool Content::scene_exists(const std::string& name) const {
    if (mem_scenes_.count(name)) return true;
    if (!is_scene_name(name)) return false;
    return !dir_.empty() && fs::exists(dir_ / "scenes" / (name + ".json"));
}

std::shared_ptr<const SceneDesc> Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    if (!is_scene_name(name))
        throw ContentError("scene " + quote(name) + ": a scene is named, not a path");
    const Found f = lookup(mem_scenes_, name, fs::path("scenes") / (name + ".json"));
    if (!f.value)
        throw ContentError("scene " + quote(name) + ": no such scene (" + f.display + ")");
    const json& j = *f.value;
    auto desc = std::make_shared<SceneDesc>();
    desc->name = name;
    desc->file = f.display;
    Parser p{*this, f.display, {}, {}};
    check_keys(j, {"objects"}, f.display);
    if (j.contains("objects")) {
        if (!j["objects"].is_array())
            throw ContentError(f.display + ": \"objects\" must be an array");
        desc->objects.reserve(j["objects"].size());
        for (auto& o : j["objects"]) {
            desc->objects.emplace_back();
            p.parse_object(o, desc->objects.back(), "");
        }
    }
    // Runs before uses_ and the cache are touched, so a scene that fails here leaves neither its
    // uses nor a cached description, and the next request parses it again.
    p.check();
    uses_.insert(uses_.end(), p.uses.begin(), p.uses.end());
    scenes_[name] = desc;
    return desc;
}

namespace {

void check_content_path(const std::string& path, const char* what) {
    if (!is_content_path(path))
        throw ContentError("the " + std::string(what) + " path " + quote(path) +
                           " must stay inside the content folder (relative, no \"..\")");
}

}  // namespace

Prefab Content::prefab(const std::string& path) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    check_content_path(path, "template");
    // Tested before the depth limit, so a cycle ends in a stub instead of an error about nesting.
    // The stub carries only the path and is not cached, which leaves the slot for the full
    // template.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        // A template that names itself (directly or not): accept; the real one is cached soon.
        auto stub = std::make_shared<PrefabData>();
        stub->path = path;
        return stub;
    }
    // With a limit of 16, the sixteenth template in progress is accepted and a seventeenth throws,
    // naming the outermost one.
    if (loading_.size() >= static_cast<std::size_t>(kMaxTemplateDepth))
        throw ContentError("templates placed inside templates nest deeper than " +
                           std::to_string(kMaxTemplateDepth) + " (" + loading_.front() +
                           " and on)");
    const Found f = lookup(mem_resources_, path, fs::path("resources") / (path + ".json"));
    if (!f.value) return nullptr;
    loading_.push_back(path);
    // Pops on every way out, exceptions included. A path left behind by a failed load would make
    // later requests for that template return an empty stub as if it were a cycle.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};
    auto root = std::make_shared<ObjectDesc>();
    Parser p{*this, f.display, {}, {}};
    p.parse_object(*f.value, *root, "");
    p.check();
    uses_.insert(uses_.end(), p.uses.begin(), p.uses.end());
    auto data = std::make_shared<PrefabData>();
    data->path = path;
    data->root = root;
    expanded_[path] = p.built;
    prefabs_[path] = data;
    return data;
}

ClipRef Content::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    check_content_path(path, "sound");
    if (dir_.empty()) return nullptr;
    // The order matters when both files exist: the .wav is taken. A sound that is not found is not
    // cached, so a later request looks on disk again.
    for (const char* ext : {".wav", ".ogg"}) {
        const fs::path f = dir_ / "resources" / (path + ext);
        if (fs::exists(f)) {
            auto c = std::make_shared<AudioClip>();
            c->path = path;
            c->file = fs::absolute(f).string();
            c->length = clip_length(f);
            clips_[path] = c;
            return c;
        }
    }
    return nullptr;
}

bool Content::has_icon(const std::string& name) {
    if (dir_.empty()) return true;
    // The list is set before the read, so a missing atlas file leaves it empty: every name is then
    // unknown, and the file is not tried again.
    if (!icons_) {
        icons_.emplace();
        if (auto j = read_json(dir_ / "textures/ui/icons.json", "textures/ui/icons.json"))
            if (j->is_object() && j->contains("icons") && (*j)["icons"].is_object())
                for (auto& [k, v] : (*j)["icons"].items()) icons_->push_back(k);
    }
    return std::find(icons_->begin(), icons_->end(), name) != icons_->end();
}

std::shared_ptr<const AnimController> Content::controller(const std::string& path) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
    check_content_path(path, "animator");
    // The path is relative to the content folder itself, not to resources/ as for templates and
    // sounds.
    const Found f = lookup(mem_controllers_, path, fs::path(path + ".json"));
    if (!f.value) return nullptr;
    std::shared_ptr<const AnimController> c;
    try {
        c = AnimController::parse(*f.value, path);
    } catch (const std::exception& e) {
        // Parsing is given only the controller's path, so the file's name is put in front here and
        // any standard exception becomes a ContentError.
        throw ContentError(f.display + ": " + e.what());
    }
    controllers_[path] = c;
    return c;
}

// Nothing is validated here; faults show when the scene is next requested. Descriptions already
// handed out live on with their holders.
void Content::add_scene(const std::string& name, json scene) {
    mem_scenes_[name] = std::move(scene);
    scenes_.erase(name);
}

void Content::add_resource(const std::string& path, json object) {
    mem_resources_[path] = std::move(object);
    prefabs_.erase(path);
}

void Content::add_controller(const std::string& path, json controller) {
    mem_controllers_[path] = std::move(controller);
    controllers_.erase(path);
}

// Goes straight into the cache that clip() consults first, so it needs no file on disk and
// replaces an earlier clip of the same path.
void Content::add_clip(const std::string& path, float length) {
    auto c = std::make_shared<AudioClip>();
    c->path = path;
    c->length = length;
    clips_[path] = c;
}

}  // namespace engine
