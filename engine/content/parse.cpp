// Content::Parser: one file's object trees into descriptions, then every component field and
// button checked against the descriptions of that file, so a file is either whole or an error.
#include "engine/content/parser.h"

#include <algorithm>
#include <iterator>

#include "engine/animation/animator.h"
#include "engine/content/json_read.h"
#include "engine/content/names.h"
#include "engine/content/needs.h"
#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace engine {

namespace fs = std::filesystem;
using namespace json_read;

namespace {

// Tells whether a description carries the part that a typed "#id" reference asks for. A Text
// reference is met by either a ui or a text3d part, and kinds outside the listed cases ask for no
// part, so the default accepts them.
bool desc_has(const ObjectDesc& d, FieldType part) {
    switch (part) {
        case FieldType::Text:
            return d.ui.has_value() || d.text3d.has_value();
        case FieldType::Image:
            return d.ui.has_value();
        case FieldType::Audio:
            return d.audio.has_value();
        case FieldType::Animator:
            return d.animator != nullptr;
        default:
            return true;
    }
}

// "#id" references resolved against the descriptions of one file: checked, never built.
class DescContext : public FieldContext {
public:
    explicit DescContext(Content& c) : content(c) {}
    // Setters reach this while check_component runs. On success it still returns an empty ObjRef,
    // as no object exists yet, so a field set through here can look unset afterwards;
    // check_component allows for that.
    ObjRef object(std::string_view id, FieldType kind) override {
        auto it = descs.find(id);
        if (it == descs.end()) throw detail::unknown_id(id);
        if (!desc_has(*it->second, kind)) throw detail::lacks_part(id, kind);
        return ObjRef();
    }
    Prefab prefab(std::string_view path) override { return content.prefab(std::string(path)); }
    ClipRef clip(std::string_view path) override { return content.clip(std::string(path)); }
    Content& content;
    std::map<std::string, const ObjectDesc*, std::less<>> descs;
};

// Whether content's value leaves a reference field set: a reference that resolves is never null,
// so only null values (or null entries of an array) leave it unset.
bool sets_reference(const json& v) {
    // One null entry makes the whole array count as unset: ["#a", null] gives false, ["#a", "#b"]
    // gives true. An empty array gives true, because none_of holds when there are no elements.
    if (v.is_array()) return std::none_of(v.begin(), v.end(), [](auto& e) { return e.is_null(); });
    return !v.is_null();
}

}  // namespace

// Builds the prefix of error messages, such as: level.json: object "#door" (Hall/Door). An empty
// d.id is left out, so the id must be read before this is called.
std::string Content::Parser::where_of(const ObjectDesc& d, const std::string& path) const {
    std::string w = file + ": object ";
    if (!d.id.empty()) w += "\"#" + d.id + "\" ";
    return w + "(" + path + ")";
}

// Adds to the running total and fails once the limit is passed; exactly kMaxSceneObjects is still
// allowed. A root holding three placements of a 50-object template comes to 1 + 3 * 50 = 151.
void Content::Parser::count(std::uint64_t n, const std::string& where) {
    built += n;
    if (built > kMaxSceneObjects)
        throw ContentError(where + ": the file would build more than " +
                           std::to_string(kMaxSceneObjects) +
                           " objects (templates placing many copies of templates)");
}

// Fills d from one JSON object and recurses through parse_children. The address of d goes into
// objects for check(), so the caller must leave d where it is until check() has run.
void Content::Parser::parse_object(const json& j, ObjectDesc& d, const std::string& parent_path) {
    const std::string pre =
        file + ": object under " + (parent_path.empty() ? "the root" : parent_path);
    if (!j.is_object()) throw ContentError(pre + ": must be a JSON object");
    // contains() has to come first: operator[] on a const json is undefined for an absent key.
    if (!j.contains("name") || !j["name"].is_string())
        throw ContentError(pre + ": every object needs a \"name\" string");
    d.name = j["name"].get<std::string>();
    const std::string path = parent_path.empty() ? d.name : parent_path + "/" + d.name;
    d.id = str(j, "id", "", file + ": object (" + path + ")");
    const std::string w = where_of(d, path);
    // A placement has its own shorter key list and takes its count from the template, so it
    // branches off before count(1) and check_keys. It still joins objects, which lets other parts
    // of the file refer to its id.
    if (j.contains("prefab")) {
        parse_instance(j, d, w);
        objects.push_back({&d, w});
        return;
    }
    count(1, w);
    check_keys(j,
               {"id", "name", "tag", "layer", "active", "keep_alive", "position", "rotation",
                "scale", "body", "colliders", "renderer", "camera", "text3d", "ui", "audio",
                "animator", "components", "children"},
               w);
    // Must run before parse_ui, which keeps the z read here and replaces x and y.
    parse_basics(j, d, w);
    if (j.contains("body")) parse_body(j["body"], d, w);
    if (j.contains("colliders")) parse_colliders(j["colliders"], d, w);
    if (j.contains("renderer")) parse_renderer(j["renderer"], d, w);
    if (j.contains("camera")) parse_camera(j["camera"], d, w);
    if (j.contains("text3d")) parse_text3d(j["text3d"], d, w);
    if (j.contains("ui")) parse_ui(j["ui"], d, w);
    if (j.contains("audio")) parse_audio(j["audio"], d, w);
    if (j.contains("animator")) parse_animator(j["animator"], d, w);
    if (j.contains("components")) parse_components(j["components"], d, w);
    if (j.contains("children")) parse_children(j["children"], d, w, path);
    objects.push_back({&d, w});
}

void Content::Parser::parse_basics(const json& j, ObjectDesc& d, const std::string& w) {
    d.tag = str(j, "tag", "Untagged", w);
    d.layer = integer(j, "layer", 0, 0, 31, w);
    d.active = flag(j, "active", true, w);
    d.keep_alive = flag(j, "keep_alive", false, w);
    d.position = vecn<3>(j, "position", vec3(0), w);
    d.rotation = vecn<3>(j, "rotation", vec3(0), w);
    d.scale = vecn<3>(j, "scale", vec3(1), w);
}

void Content::Parser::parse_body(const json& b, ObjectDesc& d, const std::string& w) {
    const std::string bw = w + ": body";
    check_keys(b, {"mass", "drag", "angular_drag", "gravity", "kinematic", "freeze_rotation"}, bw);
    BodyDesc bd;
    // Below a gram the inverse mass nears overflow; far above a tonne weight is inf.
    bd.mass = num(b, "mass", 1, Range{0.001f, false, 1e6f, "from 0.001 to 1000000"}, bw);
    bd.drag = num(b, "drag", 0, kNotNegative, bw);
    bd.angular_drag = num(b, "angular_drag", 0.05f, kNotNegative, bw);
    bd.gravity = flag(b, "gravity", true, bw);
    bd.kinematic = flag(b, "kinematic", false, bw);
    if (b.contains("freeze_rotation")) {
        const json& f = b["freeze_rotation"];
        // The tests run left to right, so the elements are indexed only once f is known to be an
        // array of 3.
        if (!f.is_array() || f.size() != 3 || !f[0].is_boolean() || !f[1].is_boolean() ||
            !f[2].is_boolean())
            throw ContentError(bw + ": \"freeze_rotation\" must be an array of 3 booleans");
        bd.freeze_rotation = {f[0].get<bool>(), f[1].get<bool>(), f[2].get<bool>()};
    }
    d.body = bd;
}

void Content::Parser::parse_colliders(const json& cs, ObjectDesc& d, const std::string& w) {
    if (!cs.is_array()) throw ContentError(w + ": \"colliders\" must be an array");
    int i = 0;
    for (const json& c : cs) {
        const std::string cw = w + ": collider " + std::to_string(i++);
        check_keys(c, {"shape", "size", "center", "trigger", "enabled", "radius", "height"}, cw);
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
        // Size, radius and height are checked whatever the shape: a sphere with size [1, 0, 1] is
        // refused even if its radius is valid.
        cd.size = vecn<3>(c, "size", vec3(1), cw);
        // The negated form makes a NaN fail too. The message can index c["size"] because the
        // default of 1 passes, so a failure means the key is present.
        if (!(cd.size.x > 0 && cd.size.y > 0 && cd.size.z > 0))
            throw ContentError(cw + ": \"size\" must be above 0 on every axis, not " +
                               c["size"].dump());
        cd.center = vecn<3>(c, "center", vec3(0), cw);
        cd.radius = num(c, "radius", 0.5f, kPositive, cw);
        cd.height = num(c, "height", 2.0f, kPositive, cw);
        cd.trigger = flag(c, "trigger", false, cw);
        cd.enabled = flag(c, "enabled", true, cw);
        d.colliders.push_back(cd);
    }
}

void Content::Parser::parse_renderer(const json& r, ObjectDesc& d, const std::string& w) {
    const std::string rw = w + ": renderer";
    check_keys(r, {"mesh", "color", "emission", "texture", "rim", "effect"}, rw);
    Renderer rd;
    rd.mesh = str(r, "mesh", "box", rw);
    static const char* meshes[] = {"box",         "sphere", "capsule", "cylinder", "plane",
                                   "rounded_box", "limb",   "helmet",  "coin",     "cross",
                                   "cone",        "arrow",  "ring",    "column"};
    // A new mesh name has to be added to the table above before content can use it. Comparing a
    // std::string with a const char* compares characters, not addresses.
    if (std::none_of(std::begin(meshes), std::end(meshes),
                     [&](const char* m) { return rd.mesh == m; }))
        throw ContentError(rw + ": unknown mesh " + quote(rd.mesh));
    rd.color = vecn<4>(r, "color", vec4(1), rw);
    rd.emission = vecn<3>(r, "emission", vec3(0), rw);
    rd.texture = str(r, "texture", "", rw);
    // Empty means no texture and must skip the test, which refuses an empty path. The test comes
    // before the path is joined to dir_ below, since joining an absolute path with / discards the
    // left side.
    if (!rd.texture.empty() && !is_content_path(rd.texture))
        throw ContentError(rw + ": the texture path " + quote(rd.texture) +
                           " must stay inside the content folder (relative, no \"..\")");
    rd.rim = num(r, "rim", 0, rw);
    rd.effect = str(r, "effect", "", rw);
    static const char* effects[] = {"", "blast", "blast_small", "blood", "beacon", "sink"};
    if (std::none_of(std::begin(effects), std::end(effects),
                     [&](const char* e) { return rd.effect == e; }))
        throw ContentError(rw + ": unknown effect " + quote(rd.effect));
    if (!rd.texture.empty() && !content.dir_.empty() && !fs::exists(content.dir_ / rd.texture))
        throw ContentError(rw + ": texture " + quote(rd.texture) + " does not exist");
    d.renderer = rd;
}

void Content::Parser::parse_camera(const json& c, ObjectDesc& d, const std::string& w) {
    const std::string cw = w + ": camera";
    check_keys(c, {"fov", "near", "far"}, cw);
    Camera cam;
    // The true leaves the lower bound out: 0 is refused while 179 is accepted.
    cam.fov = num(c, "fov", 60, Range{0, true, 179, "above 0 and at most 179"}, cw);
    cam.near_plane = num(c, "near", 0.1f, kPositive, cw);
    // No range is needed here: near is above 0 and far must exceed it. Defaults are compared too,
    // so "near": 600 alone fails against the default far of 500.
    cam.far_plane = num(c, "far", 500, cw);
    if (!(cam.far_plane > cam.near_plane))
        throw ContentError(cw + ": \"far\" must be beyond \"near\"");
    d.camera = cam;
}

// The part is set even without a "text" key, so an empty "text3d" object still satisfies a Text
// reference in desc_has.
void Content::Parser::parse_text3d(const json& t, ObjectDesc& d, const std::string& w) {
    const std::string tw = w + ": text3d";
    check_keys(t, {"text", "size", "color"}, tw);
    Text3D td;
    td.text = str(t, "text", "", tw);
    td.size = num(t, "size", 1, kPositive, tw);
    td.color = vecn<4>(t, "color", vec4(1), tw);
    d.text3d = td;
}

// Checks what can be judged from the ui part and the content folder. Whether a button's target,
// component and operation exist waits for check_button, since the target may come later in the
// file.
void Content::Parser::parse_ui(const json& u, ObjectDesc& d, const std::string& w) {
    const std::string uw = w + ": ui";
    check_keys(
        u,
        {"anchor", "pivot", "offset", "size", "text", "font_size", "color", "image", "button",
         "stick", "hold", "icon", "texture", "radius", "outline", "shadow", "fill", "lit"},
        uw);
    UiElement e;
    e.anchor = vecn<2>(u, "anchor", vec2(0.5f), uw);
    e.pivot = vecn<2>(u, "pivot", vec2(0.5f), uw);
    const vec2 off = vecn<2>(u, "offset", vec2(0), uw);
    // The offset replaces x and y of "position" and keeps z: position [3, 4, 5] with offset [10,
    // -20] gives (10, -20, 5). Without an offset, x and y become 0.
    d.position = vec3(off, d.position.z);
    e.size = vecn<2>(u, "size", vec2(200, 60), uw);
    // The presence of the key counts, not its value, so "text": "" still sets the flag. The same
    // goes for "image" below.
    e.has_text = u.contains("text");
    e.text = str(u, "text", "", uw);
    e.font_size = num(u, "font_size", 24, kPositive, uw);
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
        // The size test covers a missing target and a bare "#". It also keeps target[0] here and
        // substr(1) in check_button within the string.
        if (e.button.target.size() < 2 || e.button.target[0] != '#')
            throw ContentError(uw + ": button: \"target\" must be a reference \"#id\"");
    }
    if (u.contains("stick")) {
        check_keys(u["stick"], {"x", "y"}, uw + ": stick");
        e.stick_x = str(u["stick"], "x", "", uw + ": stick");
        e.stick_y = str(u["stick"], "y", "", uw + ": stick");
    }
    e.hold = str(u, "hold", "", uw);
    e.icon = str(u, "icon", "", uw);
    if (!e.icon.empty() && !content.has_icon(e.icon))
        throw ContentError(uw + ": the icon " + quote(e.icon) + " is not in the icon atlas");
    e.texture = str(u, "texture", "", uw);
    if (!e.texture.empty() && !content.dir_.empty() && !fs::exists(content.dir_ / e.texture))
        throw ContentError(uw + ": texture " + quote(e.texture) + " does not exist");
    e.radius = num(u, "radius", 0, uw);
    e.outline = num(u, "outline", 0, uw);
    // These two are read without a range, so one test refuses negatives for both; the default of 0
    // passes.
    if (e.radius < 0 || e.outline < 0)
        throw ContentError(uw + ": \"radius\" and \"outline\" must not be negative");
    e.shadow = flag(u, "shadow", false, uw);
    e.fill = vecn<4>(u, "fill", vec4(0), uw);
    e.lit = vecn<4>(u, "lit", vec4(0), uw);
    d.ui = e;
}

// The sound is resolved while parsing, so the description holds the clip reference and not its
// path. An absent or empty "clip" is allowed and leaves that reference as constructed.
void Content::Parser::parse_audio(const json& a, ObjectDesc& d, const std::string& w) {
    const std::string aw = w + ": audio";
    check_keys(a, {"clip", "loop", "volume", "play_on_start", "pitch", "bus", "ducks"}, aw);
    AudioDesc ad;
    const std::string clip = str(a, "clip", "", aw);
    if (!clip.empty()) {
        try {
            // Failure can take two forms: an exception, repeated with this object's place in
            // front, or an empty reference, which the test after the catch turns into an error.
            ad.clip = content.clip(clip);
        } catch (const ContentError& e) {
            throw ContentError(aw + ": " + e.what());
        }
        if (!ad.clip) throw ContentError(aw + ": the sound " + quote(clip) + " does not exist");
    }
    ad.loop = flag(a, "loop", false, aw);
    ad.volume = num(a, "volume", 1, Range{0, false, 1, "from 0 to 1"}, aw);
    ad.play_on_start = flag(a, "play_on_start", false, aw);
    ad.pitch = num(a, "pitch", 1, Range{0.25f, false, 4, "from 0.25 to 4"}, aw);
    const std::string bus = str(a, "bus", "effects", aw);
    if (bus != "effects" && bus != "music")
        throw ContentError(aw + ": \"bus\" must be \"effects\" or \"music\"");
    ad.music = bus == "music";
    ad.ducks = flag(a, "ducks", false, aw);
    d.audio = ad;
}

// The value is the path itself, not an object with keys. An exception and a null result both end
// as a ContentError that names this object.
void Content::Parser::parse_animator(const json& a, ObjectDesc& d, const std::string& w) {
    if (!a.is_string()) throw ContentError(w + ": \"animator\" must be a path");
    const std::string ap = a.get<std::string>();
    try {
        d.animator = content.controller(ap);
    } catch (const ContentError& e) {
        throw ContentError(w + ": animator " + quote(ap) + ": " + e.what());
    }
    if (!d.animator) throw ContentError(w + ": the animator " + quote(ap) + " does not exist");
}

// Resolves classes and field names but leaves the values as JSON for check_component, because a
// value may refer to an "#id" that has not been parsed yet.
void Content::Parser::parse_components(const json& cs, ObjectDesc& d, const std::string& w) {
    if (!cs.is_array()) throw ContentError(w + ": \"components\" must be an array");
    for (const json& c : cs) {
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
            // Unknown names stop here, which lets check_component use cls->field(k) without a null
            // test.
            for (auto& [k, _] : c["fields"].items())
                if (!cls->field(k))
                    throw ContentError(w + ": component " + quote(type) + ": unknown field " +
                                       quote(k));
            cd.fields = c["fields"];
        }
        d.components.push_back(std::move(cd));
    }
}

void Content::Parser::parse_children(const json& cs, ObjectDesc& d, const std::string& w,
                                     const std::string& path) {
    if (!cs.is_array()) throw ContentError(w + ": \"children\" must be an array");
    // This is the final number of children, so emplace_back below does not reallocate and the
    // stored pointers stay valid.
    d.children.reserve(cs.size());  // `objects` keeps pointers to the children
    for (const json& c : cs) {
        // The child is created in place and parsed there. Parsing into a local and moving it in
        // afterwards would leave objects pointing at the local.
        d.children.emplace_back();
        parse_object(c, d.children.back(), path);
    }
}

// A placed copy of a template: only its root's name, transform and flags may be set here.
void Content::Parser::parse_instance(const json& j, ObjectDesc& d, const std::string& w) {
    check_keys(j, {"id", "name", "prefab", "position", "rotation", "scale", "active", "keep_alive"},
               w);
    const std::string path = str(j, "prefab", "", w);
    // A field may name the template it belongs to (it spawns copies later); a placement may not.
    const auto& loading = content.loading_;
    // Finding the path among the templates being loaded means a loop. If loading_ holds x, a, b
    // and b places a, the chain starts at the match and reads "a -> b -> a", without x. This runs
    // before content.prefab, so the loop is reported before the template is requested again.
    if (auto at = std::find(loading.begin(), loading.end(), path); at != loading.end()) {
        std::string cycle;
        for (auto it = at; it != loading.end(); ++it) cycle += *it + " -> ";
        throw ContentError(w + ": the template " + quote(path) + " places itself (" + cycle + path +
                           ")");
    }
    Prefab p;
    try {
        p = content.prefab(path);
    } catch (const ContentError& e) {
        throw ContentError(w + ": prefab " + quote(path) + ": " + e.what());
    }
    if (!p || !p->root) throw ContentError(w + ": the prefab " + quote(path) + " does not exist");
    // Adds the template's full count in place of the 1 a plain object adds. at() throws
    // std::out_of_range for an unknown path, so content.prefab must have recorded the count by
    // now.
    count(content.expanded_.at(path), w);
    const ObjectDesc& root = *p->root;
    d.instance = p;
    // With these parts copied from the root, desc_has can judge a reference to the placement
    // without going into the template.
    d.tag = root.tag;
    d.layer = root.layer;
    d.ui = root.ui;
    d.text3d = root.text3d;
    d.audio = root.audio;
    d.animator = root.animator;
    // An absent key takes the root's value; a present one replaces it and is not combined with it.
    // Over a root scale of 2, "scale": [1, 1, 1] gives 1.
    d.active = flag(j, "active", root.active, w);
    d.keep_alive = flag(j, "keep_alive", root.keep_alive, w);
    d.position = vecn<3>(j, "position", root.position, w);
    d.rotation = vecn<3>(j, "rotation", root.rotation, w);
    d.scale = vecn<3>(j, "scale", root.scale, w);
}

// Works in two passes, ids first and values second, so a reference may name an object that comes
// later in the file. It needs the complete objects list, and the first error ends it.
void Content::Parser::check() {
    DescContext ctx(content);
    for (auto& p : objects) {
        // Ids are optional; without this skip, two objects that have none would clash on the empty
        // string.
        if (p.desc->id.empty()) continue;
        // emplace keeps the existing entry and reports false, so the error names whichever object
        // stands later in objects. As children precede their parent, that can be the parent.
        if (!ctx.descs.emplace(p.desc->id, p.desc).second)
            throw ContentError(p.where + ": the id \"" + p.desc->id +
                               "\" is used twice in this file");
    }
    for (auto& p : objects) {
        for (auto& cd : p.desc->components) check_component(cd, p.where, ctx);
        if (p.desc->ui && p.desc->ui->has_button) check_button(*p.desc->ui, p.where, ctx.descs);
    }
}

// Applies the values to a scratch component through the class's setters, then inspects the result.
// The order matters: the array sizes and scenes_from_fields are read from what the setters stored.
void Content::Parser::check_component(const ComponentDesc& cd, const std::string& where,
                                      FieldContext& ctx) {
    const std::string cw = where + ": component " + quote(cd.cls->name);
    // A component made only to take the values: types, ranges, resources and array lengths are
    // its setters' to judge; it never joins a world.
    auto comp = Registry::instance().create(cd.cls->name);
    for (auto& [k, v] : cd.fields.items()) {
        try {
            // Errors from a setter are rethrown as ContentError with the object, component and
            // field in front, as the setter's own message need not name them.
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
        // Arrays that content leaves out are tested too, at the size a newly created component
        // gives them.
        if (f.is_array && f.size && static_cast<int>(f.size(*comp)) < f.min_size)
            throw ContentError(cw + ": field " + quote(f.name) + ": must hold at least " +
                               std::to_string(f.min_size) + " entries, not " +
                               std::to_string(f.size(*comp)));
        if (f.is_array && f.fixed_size >= 0 && f.size &&
            static_cast<int>(f.size(*comp)) != f.fixed_size)
            throw ContentError(cw + ": field " + quote(f.name) + ": must hold exactly " +
                               std::to_string(f.fixed_size) + " entries, not " +
                               std::to_string(f.size(*comp)));
        if (f.required && f.is_set) {
            // Object references stay empty here, so what content gave decides.
            const auto given = cd.fields.find(f.name);
            // A value in content decides by itself, and a field left out is judged by the
            // component's default. An explicit null therefore fails even where the default is set.
            const bool set = given != cd.fields.end() ? sets_reference(*given) : f.is_set(*comp);
            if (!set)
                throw ContentError(cw + ": field " + quote(f.name) + ": a required " +
                                   field_type_name(f.type) + " reference is not set");
        }
    }
    // Names are recorded in uses without being looked up here; the text beside each says what asks
    // for it.
    if (const ClassNeeds* needs = needs_of(cd.cls->name)) {
        for (auto& t : needs->templates)
            uses.push_back({Use::Kind::Template, t, cw + ": its code spawns"});
        for (auto& s : needs->scenes)
            uses.push_back({Use::Kind::Scene, s, cw + ": its code requests"});
        if (needs->scenes_from_fields)
            for (auto& s : needs->scenes_from_fields(*comp))
                uses.push_back({Use::Kind::Scene, s, cw + ": requests"});
    }
}

// Follows a button through the descriptions alone: the target object, a component of the named
// class, then the operation on that class. Nothing is created or called.
void Content::Parser::check_button(
    const UiElement& ui, const std::string& where,
    const std::map<std::string, const ObjectDesc*, std::less<>>& descs) {
    const auto& b = ui.button;
    const std::string bw = where + ": ui: button";
    // descs is keyed by bare ids, so "#door" is looked up as "door".
    auto it = descs.find(b.target.substr(1));
    if (it == descs.end())
        throw ContentError(bw + ": \"target\" names " + quote(b.target) +
                           ", which is not an object of this file");
    const ComponentDesc* found = nullptr;
    for (auto& c : it->second->components)
        if (c.cls->name == b.component) found = &c;
    if (!found)
        throw ContentError(bw + ": " + quote(b.target) + " has no component " + quote(b.component));
    if (!found->cls->has_operation(b.operation))
        throw ContentError(bw + ": component " + quote(b.component) + " has no operation " +
                           quote(b.operation));
}

}  // namespace engine
