#include "engine/content/content.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/object.h"
#include "engine/scene/world.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

int ProjectSettings::build_index(std::string_view scene) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == scene) return static_cast<int>(i);
    return -1;
}

namespace {

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

void check_keys(const json& j, std::initializer_list<const char*> allowed,
                const std::string& where) {
    if (!j.is_object()) throw ContentError(where + ": must be a JSON object");
    for (auto& [k, _] : j.items()) {
        bool ok = false;
        for (const char* a : allowed)
            if (k == a) ok = true;
        if (!ok) throw ContentError(where + ": unknown key " + quote(k));
    }
}

float num(const json& j, const char* key, float def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw ContentError(where + ": " + quote(key) + " must be a number");
    return j[key].get<float>();
}

bool flag(const json& j, const char* key, bool def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_boolean())
        throw ContentError(where + ": " + quote(key) + " must be true or false");
    return j[key].get<bool>();
}

std::string str(const json& j, const char* key, const std::string& def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_string()) throw ContentError(where + ": " + quote(key) + " must be a string");
    return j[key].get<std::string>();
}

template <int N>
glm::vec<N, float> vecn(const json& j, const char* key, glm::vec<N, float> def,
                        const std::string& where) {
    if (!j.contains(key)) return def;
    const json& a = j[key];
    if (!a.is_array() || a.size() != N)
        throw ContentError(where + ": " + quote(key) + " must be an array of " + std::to_string(N) +
                           " numbers");
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        if (!a[i].is_number())
            throw ContentError(where + ": " + quote(key) + " must be an array of numbers");
        v[i] = a[i].get<float>();
    }
    return v;
}

// Length of a WAV or Ogg Vorbis file in seconds; 0 when it cannot be told.
float clip_length(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](std::size_t o) {
        return o + 4 <= d.size() ? std::uint32_t(d[o]) | std::uint32_t(d[o + 1]) << 8 |
                                       std::uint32_t(d[o + 2]) << 16 | std::uint32_t(d[o + 3]) << 24
                                 : 0u;
    };
    if (d.size() >= 12 && std::memcmp(d.data(), "RIFF", 4) == 0 &&
        std::memcmp(&d[8], "WAVE", 4) == 0) {
        std::uint32_t byte_rate = 0;
        for (std::size_t o = 12; o + 8 <= d.size();) {
            const std::uint32_t size = u32(o + 4);
            if (std::memcmp(&d[o], "fmt ", 4) == 0) byte_rate = u32(o + 8 + 8);
            if (std::memcmp(&d[o], "data", 4) == 0)
                return byte_rate ? float(double(size) / byte_rate) : 0.0f;
            o += 8 + size + (size & 1);
        }
        return 0;
    }
    if (d.size() > 40 && std::memcmp(d.data(), "OggS", 4) == 0) {
        // Sample rate from the identification header, length from the last page's granule.
        std::uint32_t rate = 0;
        for (std::size_t o = 0; o + 16 < d.size() && o < 512; ++o)
            if (d[o] == 1 && std::memcmp(&d[o + 1], "vorbis", 6) == 0) {
                rate = u32(o + 12);
                break;
            }
        for (std::size_t o = d.size() - 14; o > 0; --o)
            if (std::memcmp(&d[o], "OggS", 4) == 0) {
                std::uint64_t g = 0;
                for (int i = 7; i >= 0; --i) g = g << 8 | d[o + 6 + i];
                return rate ? float(double(g) / rate) : 0.0f;
            }
    }
    return 0;
}

}  // namespace

// ---- parsing
// ---------------------------------------------------------------------------------------

// Parses one file's object trees, then checks every component field against scratch objects that
// carry the same parts, so a scene is either whole or an error.
struct Content::Parser {
    Content& content;
    std::string file;  // as shown in messages

    struct Pending {
        const ObjectDesc* desc;
        std::string where;
    };
    std::vector<Pending> objects;

    std::string where_of(const ObjectDesc& d, const std::string& path) const {
        std::string w = file + ": object ";
        if (!d.id.empty()) w += "\"#" + d.id + "\" ";
        return w + "(" + path + ")";
    }

    void parse_object(const json& j, ObjectDesc& d, const std::string& parent_path) {
        const std::string pre =
            file + ": object under " + (parent_path.empty() ? "the root" : parent_path);
        if (!j.is_object()) throw ContentError(pre + ": must be a JSON object");
        if (!j.contains("name") || !j["name"].is_string())
            throw ContentError(pre + ": every object needs a \"name\" string");
        d.name = j["name"].get<std::string>();
        const std::string path = parent_path.empty() ? d.name : parent_path + "/" + d.name;
        d.id = str(j, "id", "", file + ": object (" + path + ")");
        const std::string w = where_of(d, path);
        if (j.contains("prefab")) {
            parse_instance(j, d, w);
            objects.push_back({&d, w});
            return;
        }
        check_keys(j,
                   {"id", "name", "tag", "layer", "active", "keep_alive", "position", "rotation",
                    "scale", "body", "colliders", "renderer", "camera", "text3d", "ui", "audio",
                    "animator", "components", "children"},
                   w);
        d.tag = str(j, "tag", "Untagged", w);
        if (j.contains("layer")) {
            if (!j["layer"].is_number_integer() || j["layer"].get<int>() < 0 ||
                j["layer"].get<int>() > 31)
                throw ContentError(w + ": \"layer\" must be an integer from 0 to 31");
            d.layer = j["layer"].get<int>();
        }
        d.active = flag(j, "active", true, w);
        d.keep_alive = flag(j, "keep_alive", false, w);
        d.position = vecn<3>(j, "position", vec3(0), w);
        d.rotation = vecn<3>(j, "rotation", vec3(0), w);
        d.scale = vecn<3>(j, "scale", vec3(1), w);
        if (j.contains("body")) {
            const json& b = j["body"];
            const std::string bw = w + ": body";
            check_keys(
                b, {"mass", "drag", "angular_drag", "gravity", "kinematic", "freeze_rotation"}, bw);
            BodyDesc bd;
            bd.mass = num(b, "mass", 1, bw);
            if (bd.mass <= 0) throw ContentError(bw + ": \"mass\" must be above 0");
            bd.drag = num(b, "drag", 0, bw);
            bd.angular_drag = num(b, "angular_drag", 0.05f, bw);
            bd.gravity = flag(b, "gravity", true, bw);
            bd.kinematic = flag(b, "kinematic", false, bw);
            if (b.contains("freeze_rotation")) {
                const json& f = b["freeze_rotation"];
                if (!f.is_array() || f.size() != 3 || !f[0].is_boolean() || !f[1].is_boolean() ||
                    !f[2].is_boolean())
                    throw ContentError(bw + ": \"freeze_rotation\" must be an array of 3 booleans");
                bd.freeze_rotation = {f[0].get<bool>(), f[1].get<bool>(), f[2].get<bool>()};
            }
            d.body = bd;
        }
        if (j.contains("colliders")) {
            if (!j["colliders"].is_array())
                throw ContentError(w + ": \"colliders\" must be an array");
            int i = 0;
            for (const json& c : j["colliders"]) {
                const std::string cw = w + ": collider " + std::to_string(i++);
                check_keys(c, {"shape", "size", "center", "trigger", "enabled", "radius", "height"},
                           cw);
                ColliderDesc cd;
                const std::string shape = str(c, "shape", "box", cw);
                if (shape == "box")
                    cd.shape = Shape::Box;
                else if (shape == "sphere")
                    cd.shape = Shape::Sphere;
                else if (shape == "capsule")
                    cd.shape = Shape::Capsule;
                else
                    throw ContentError(cw + ": unknown shape " + quote(shape));
                cd.size = vecn<3>(c, "size", vec3(1), cw);
                cd.center = vecn<3>(c, "center", vec3(0), cw);
                cd.radius = num(c, "radius", 0.5f, cw);
                cd.height = num(c, "height", 2.0f, cw);
                cd.trigger = flag(c, "trigger", false, cw);
                cd.enabled = flag(c, "enabled", true, cw);
                d.colliders.push_back(cd);
            }
        }
        if (j.contains("renderer")) {
            const json& r = j["renderer"];
            const std::string rw = w + ": renderer";
            check_keys(r, {"mesh", "color", "emission", "texture"}, rw);
            Renderer rd;
            rd.mesh = str(r, "mesh", "box", rw);
            static const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "plane"};
            if (std::none_of(std::begin(meshes), std::end(meshes),
                             [&](const char* m) { return rd.mesh == m; }))
                throw ContentError(rw + ": unknown mesh " + quote(rd.mesh));
            rd.color = vecn<4>(r, "color", vec4(1), rw);
            rd.emission = vecn<3>(r, "emission", vec3(0), rw);
            rd.texture = str(r, "texture", "", rw);
            if (!rd.texture.empty() && !content.dir_.empty() &&
                !fs::exists(content.dir_ / rd.texture))
                throw ContentError(rw + ": texture " + quote(rd.texture) + " does not exist");
            d.renderer = rd;
        }
        if (j.contains("camera")) {
            const std::string cw = w + ": camera";
            check_keys(j["camera"], {"fov", "near", "far"}, cw);
            Camera c;
            c.fov = num(j["camera"], "fov", 60, cw);
            c.near_plane = num(j["camera"], "near", 0.1f, cw);
            c.far_plane = num(j["camera"], "far", 500, cw);
            d.camera = c;
        }
        if (j.contains("text3d")) {
            const std::string tw = w + ": text3d";
            check_keys(j["text3d"], {"text", "size", "color"}, tw);
            Text3D t;
            t.text = str(j["text3d"], "text", "", tw);
            t.size = num(j["text3d"], "size", 1, tw);
            t.color = vecn<4>(j["text3d"], "color", vec4(1), tw);
            d.text3d = t;
        }
        if (j.contains("ui")) parse_ui(j["ui"], d, w);
        if (j.contains("audio")) {
            const json& a = j["audio"];
            const std::string aw = w + ": audio";
            check_keys(a, {"clip", "loop", "volume", "play_on_start"}, aw);
            AudioDesc ad;
            const std::string clip = str(a, "clip", "", aw);
            if (!clip.empty()) {
                ad.clip = content.clip(clip);
                if (!ad.clip)
                    throw ContentError(aw + ": the sound " + quote(clip) + " does not exist");
            }
            ad.loop = flag(a, "loop", false, aw);
            ad.volume = num(a, "volume", 1, aw);
            ad.play_on_start = flag(a, "play_on_start", false, aw);
            d.audio = ad;
        }
        if (j.contains("animator")) {
            if (!j["animator"].is_string()) throw ContentError(w + ": \"animator\" must be a path");
            const std::string ap = j["animator"].get<std::string>();
            try {
                d.animator = content.controller(ap);
            } catch (const ContentError& e) {
                throw ContentError(w + ": animator " + quote(ap) + ": " + e.what());
            }
            if (!d.animator)
                throw ContentError(w + ": the animator " + quote(ap) + " does not exist");
        }
        if (j.contains("components")) {
            if (!j["components"].is_array())
                throw ContentError(w + ": \"components\" must be an array");
            for (const json& c : j["components"]) {
                check_keys(c, {"type", "fields"}, w + ": component");
                const std::string type = str(c, "type", "", w + ": component");
                const ClassInfo* cls = Registry::instance().find(type);
                if (!cls) throw ContentError(w + ": unknown component type " + quote(type));
                ComponentDesc cd;
                cd.cls = cls;
                if (c.contains("fields")) {
                    if (!c["fields"].is_object())
                        throw ContentError(w + ": component " + quote(type) +
                                           ": \"fields\" must be an object");
                    for (auto& [k, _] : c["fields"].items())
                        if (!cls->field(k))
                            throw ContentError(w + ": component " + quote(type) +
                                               ": unknown field " + quote(k));
                    cd.fields = c["fields"];
                }
                d.components.push_back(std::move(cd));
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array())
                throw ContentError(w + ": \"children\" must be an array");
            d.children.reserve(j["children"].size());  // `objects` keeps pointers to the children
            for (const json& c : j["children"]) {
                d.children.emplace_back();
                parse_object(c, d.children.back(), path);
            }
        }
        objects.push_back({&d, w});
    }

    // A placed copy of a template: only its root's name, transform and flags may be set here.
    void parse_instance(const json& j, ObjectDesc& d, const std::string& w) {
        check_keys(
            j, {"id", "name", "prefab", "position", "rotation", "scale", "active", "keep_alive"},
            w);
        const std::string path = str(j, "prefab", "", w);
        Prefab p;
        try {
            p = content.prefab(path);
        } catch (const ContentError& e) {
            throw ContentError(w + ": prefab " + quote(path) + ": " + e.what());
        }
        if (!p || !p->root)
            throw ContentError(w + ": the prefab " + quote(path) + " does not exist");
        const ObjectDesc& root = *p->root;
        d.instance = p;
        d.tag = root.tag;
        d.layer = root.layer;
        d.ui = root.ui;
        d.text3d = root.text3d;
        d.audio = root.audio;
        d.animator = root.animator;
        d.active = flag(j, "active", root.active, w);
        d.keep_alive = flag(j, "keep_alive", root.keep_alive, w);
        d.position = vecn<3>(j, "position", root.position, w);
        d.rotation = vecn<3>(j, "rotation", root.rotation, w);
        d.scale = vecn<3>(j, "scale", root.scale, w);
    }

    void parse_ui(const json& u, ObjectDesc& d, const std::string& w) {
        const std::string uw = w + ": ui";
        check_keys(u,
                   {"anchor", "offset", "size", "text", "font_size", "color", "image", "button",
                    "stick", "hold"},
                   uw);
        UiElement e;
        e.anchor = vecn<2>(u, "anchor", vec2(0.5f), uw);
        const vec2 off = vecn<2>(u, "offset", vec2(0), uw);
        d.position = vec3(off, d.position.z);
        e.size = vecn<2>(u, "size", vec2(200, 60), uw);
        e.has_text = u.contains("text");
        e.text = str(u, "text", "", uw);
        e.font_size = num(u, "font_size", 24, uw);
        e.color = vecn<4>(u, "color", vec4(1), uw);
        e.has_image = u.contains("image");
        e.image = vecn<4>(u, "image", vec4(0), uw);
        if (u.contains("button")) {
            const json& b = u["button"];
            check_keys(b, {"target", "component", "operation"}, uw + ": button");
            e.has_button = true;
            e.button.target = str(b, "target", "", uw + ": button");
            e.button.component = str(b, "component", "", uw + ": button");
            e.button.operation = str(b, "operation", "", uw + ": button");
            if (e.button.target.size() < 2 || e.button.target[0] != '#')
                throw ContentError(uw + ": button: \"target\" must be a reference \"#id\"");
        }
        if (u.contains("stick")) {
            check_keys(u["stick"], {"x", "y"}, uw + ": stick");
            e.stick_x = str(u["stick"], "x", "", uw + ": stick");
            e.stick_y = str(u["stick"], "y", "", uw + ": stick");
        }
        e.hold = str(u, "hold", "", uw);
        d.ui = e;
    }

    // Field values, references and buttons, once every object of the file is known.
    class CheckContext : public FieldContext {
    public:
        CheckContext(Content& c) : content(c) {}
        GameObject* object_by_id(std::string_view id) override {
            auto it = ids.find(std::string(id));
            return it == ids.end() ? nullptr : it->second;
        }
        Prefab prefab(std::string_view path) override { return content.prefab(std::string(path)); }
        ClipRef clip(std::string_view path) override { return content.clip(std::string(path)); }
        Content& content;
        std::map<std::string, GameObject*> ids;
        std::map<std::string, const ObjectDesc*> descs;
    };

    void check_fields(World& scratch) {
        CheckContext ctx(content);
        for (auto& p : objects) {
            if (p.desc->id.empty()) continue;
            if (ctx.ids.count(p.desc->id))
                throw ContentError(p.where + ": the id \"" + p.desc->id +
                                   "\" is used twice in this file");
            GameObject& o = scratch.create(p.desc->name);
            if (p.desc->ui) o.add_ui();
            if (p.desc->text3d) o.add_text3d();
            if (p.desc->audio) o.add_audio();
            if (p.desc->animator) o.add_animator();
            ctx.ids[p.desc->id] = &o;
            ctx.descs[p.desc->id] = p.desc;
        }
        for (auto& p : objects) {
            for (auto& cd : p.desc->components) {
                const std::string cw = p.where + ": component " + quote(cd.cls->name);
                auto comp = Registry::instance().create(cd.cls->name);
                for (auto& [k, v] : cd.fields.items()) {
                    try {
                        cd.cls->field(k)->set(*comp, v, ctx);
                    } catch (const FieldError& e) {
                        throw ContentError(cw + ": field " + quote(k) + ": " + e.what());
                    } catch (const ContentError& e) {
                        throw ContentError(cw + ": field " + quote(k) + ": " + e.what());
                    } catch (const json::exception& e) {
                        throw ContentError(cw + ": field " + quote(k) + ": " + e.what());
                    }
                }
                for (auto& f : cd.cls->fields) {
                    if (f.is_array && f.size && static_cast<int>(f.size(*comp)) < f.min_size)
                        throw ContentError(cw + ": field " + quote(f.name) +
                                           ": must hold at least " + std::to_string(f.min_size) +
                                           " entries, not " + std::to_string(f.size(*comp)));
                    if (f.is_array && f.fixed_size >= 0 && f.size &&
                        static_cast<int>(f.size(*comp)) != f.fixed_size)
                        throw ContentError(cw + ": field " + quote(f.name) +
                                           ": must hold exactly " + std::to_string(f.fixed_size) +
                                           " entries, not " + std::to_string(f.size(*comp)));
                    if (f.required && f.is_set && !f.is_set(*comp))
                        throw ContentError(cw + ": field " + quote(f.name) + ": a required " +
                                           field_type_name(f.type) + " reference is not set");
                }
            }
            if (p.desc->ui && p.desc->ui->has_button) {
                const auto& b = p.desc->ui->button;
                const std::string bw = p.where + ": ui: button";
                auto it = ctx.descs.find(b.target.substr(1));
                if (it == ctx.descs.end())
                    throw ContentError(bw + ": \"target\" names " + quote(b.target) +
                                       ", which is not an object of this file");
                const ComponentDesc* found = nullptr;
                for (auto& c : it->second->components)
                    if (c.cls->name == b.component) found = &c;
                if (!found)
                    throw ContentError(bw + ": " + quote(b.target) + " has no component " +
                                       quote(b.component));
                if (!found->cls->has_operation(b.operation))
                    throw ContentError(bw + ": component " + quote(b.component) +
                                       " has no operation " + quote(b.operation));
            }
        }
        for (auto& [_, o] : ctx.ids) scratch.destroy(*o);
        scratch.frame(0);  // flush the scratch objects
    }
};

// ---- content
// -------------------------------------------------------------------------------------

Content::Content() = default;

Content::Content(fs::path dir) : dir_(std::move(dir)) {
    const fs::path pf = dir_ / "project.json";
    auto j = read_json(pf, (dir_ / "project.json").string());
    if (!j) throw ContentError(pf.string() + ": not found (is --content the content folder?)");
    const std::string w = pf.string();
    check_keys(*j, {"scenes", "fixed_step", "rays_hit_triggers", "reference_screen", "settings"},
               w);
    if (j->contains("scenes")) {
        const json& s = (*j)["scenes"];
        if (!s.is_array()) throw ContentError(w + ": \"scenes\" must be an array of scene names");
        for (auto& n : s) {
            if (!n.is_string())
                throw ContentError(w + ": \"scenes\" must be an array of scene names");
            project_.scenes.push_back(n.get<std::string>());
        }
    }
    project_.fixed_step = num(*j, "fixed_step", 0.02f, w);
    if (project_.fixed_step <= 0) throw ContentError(w + ": \"fixed_step\" must be above 0");
    project_.rays_hit_triggers = flag(*j, "rays_hit_triggers", true, w);
    project_.reference_screen = vecn<2>(*j, "reference_screen", vec2(1280, 720), w);
    if (j->contains("settings")) {
        if (!(*j)["settings"].is_object())
            throw ContentError(w + ": \"settings\" must be an object");
        project_.settings = (*j)["settings"];
    }
}

std::optional<json> Content::read_json(const fs::path& file, const std::string& display) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    try {
        return json::parse(text);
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
        std::string msg = e.what();
        if (auto p = msg.find("syntax error"); p != std::string::npos) msg = msg.substr(p);
        throw ContentError(display + ":" + std::to_string(line) + ":" + std::to_string(col) +
                           ": malformed JSON: " + msg);
    }
}

bool Content::scene_exists(const std::string& name) const {
    if (mem_scenes_.count(name)) return true;
    return !dir_.empty() && fs::exists(dir_ / "scenes" / (name + ".json"));
}

static World& scratch_world() {
    static World w;  // holds the stand-ins for "#id" references while fields are checked
    return w;
}

std::shared_ptr<const SceneDesc> Content::scene(const std::string& name) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
    std::optional<json> j;
    std::string display;
    if (auto m = mem_scenes_.find(name); m != mem_scenes_.end()) {
        j = m->second;
        display = "scenes/" + name + ".json";
    } else {
        const fs::path f = dir_ / "scenes" / (name + ".json");
        display = f.string();
        if (!dir_.empty()) j = read_json(f, display);
    }
    if (!j) throw ContentError("scene " + quote(name) + ": no such scene (" + display + ")");
    auto desc = std::make_shared<SceneDesc>();
    desc->name = name;
    desc->file = display;
    Parser p{*this, display, {}};
    check_keys(*j, {"objects"}, display);
    if (j->contains("objects")) {
        if (!(*j)["objects"].is_array())
            throw ContentError(display + ": \"objects\" must be an array");
        desc->objects.reserve((*j)["objects"].size());
        for (auto& o : (*j)["objects"]) {
            desc->objects.emplace_back();
            p.parse_object(o, desc->objects.back(), "");
        }
    }
    p.check_fields(scratch_world());
    scenes_[name] = desc;
    return desc;
}

Prefab Content::prefab(const std::string& path) {
    if (auto it = prefabs_.find(path); it != prefabs_.end()) return it->second;
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        // A template that names itself (directly or not): accept; the real one is cached soon.
        auto stub = std::make_shared<PrefabData>();
        stub->path = path;
        return stub;
    }
    std::optional<json> j;
    std::string display;
    if (auto m = mem_resources_.find(path); m != mem_resources_.end()) {
        j = m->second;
        display = "resources/" + path + ".json";
    } else if (!dir_.empty()) {
        const fs::path f = dir_ / "resources" / (path + ".json");
        display = f.string();
        j = read_json(f, display);
    }
    if (!j) return nullptr;
    loading_.push_back(path);
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};
    auto root = std::make_shared<ObjectDesc>();
    Parser p{*this, display, {}};
    p.parse_object(*j, *root, "");
    p.check_fields(scratch_world());
    auto data = std::make_shared<PrefabData>();
    data->path = path;
    data->root = root;
    prefabs_[path] = data;
    return data;
}

ClipRef Content::clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    if (dir_.empty()) return nullptr;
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

std::shared_ptr<const AnimController> Content::controller(const std::string& path) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
    std::optional<json> j;
    std::string display;
    if (auto m = mem_controllers_.find(path); m != mem_controllers_.end()) {
        j = m->second;
        display = path + ".json";
    } else if (!dir_.empty()) {
        const fs::path f = dir_ / (path + ".json");
        display = f.string();
        j = read_json(f, display);
    }
    if (!j) return nullptr;
    std::shared_ptr<const AnimController> c;
    try {
        c = AnimController::parse(*j, path);
    } catch (const std::exception& e) {
        throw ContentError(display + ": " + e.what());
    }
    controllers_[path] = c;
    return c;
}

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

void Content::add_clip(const std::string& path, float length) {
    auto c = std::make_shared<AudioClip>();
    c->path = path;
    c->length = length;
    clips_[path] = c;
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
    if (!dir_.empty() && fs::exists(dir_ / "resources")) {
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(dir_ / "resources"))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::string rel =
                fs::relative(f, dir_ / "resources").replace_extension("").generic_string();
            attempt([&] { prefab(rel); });
        }
    }
    if (!dir_.empty() && fs::exists(dir_ / "animators")) {
        std::vector<fs::path> files;
        for (auto& e : fs::recursive_directory_iterator(dir_ / "animators"))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (auto& f : files) {
            std::string rel = ("animators" / fs::relative(f, dir_ / "animators"))
                                  .replace_extension("")
                                  .generic_string();
            attempt([&] { controller(rel); });
        }
    }
    return errors;
}

}  // namespace engine
