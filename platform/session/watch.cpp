/*
 * Resolves a watch's text once into a closure, so that reading it every frame needs no parsing.
 * Watch::make tries the prefixes in turn and then the fixed engine and ads names; for obj: it
 * finds the object with pick and gets the reader of its field from object_field. Text that does
 * not resolve throws a WatchError with the reason. Closures look up objects, parts and components
 * again on each read, which is how a watch can outlive what it reads and give null.
 */
#include "platform/session/watch.h"

#include <optional>

#include "engine/animation/animator.h"
#include "engine/base/text.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace session {

using engine::quote;

namespace {

using engine::GameObject;
using nlohmann::json;
using ObjReader = std::function<json(GameObject&)>;

// The first N components as a JSON array. N is given by the caller and V deduced, so vec<3> of a
// position gives [x, y, z] and vec<4> of a color has four numbers.
template <int N, class V>
json vec(const V& v) {
    json a = json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
}

// A part read through a pointer that may be gone by the time the watch reads.
template <class P, class F>
ObjReader part(P* (GameObject::*getter)() const, F read) {
    // The getter runs on every read rather than once, so no part pointer is held between frames.
    // Both captures are copies, since the closure lives on after this call.
    return [getter, read](GameObject& o) -> json {
        P* p = (o.*getter)();
        return p ? json(read(*p)) : json(nullptr);
    };
}

// The reader for FIELD of object `o`, or empty with `why` set.
ObjReader object_field(GameObject& o, const std::string& f, std::string& why) {
    // Sets `why` only when the part is absent and passes the test's result on, so a caller can
    // return the empty reader at once.
    auto need = [&](bool present, const char* what) {
        if (!present) why = quote(o.name()) + " has no " + what;
        return present;
    };
    // The fixed names are tested before COMPONENT.FIELD, so they win over a component type that
    // would spell the same text. These first ones need no part and cannot fail.
    if (f == "position") return [](GameObject& g) { return vec<3>(g.position()); };
    if (f == "rotation") return [](GameObject& g) { return vec<3>(g.euler()); };
    if (f == "scale") return [](GameObject& g) { return vec<3>(g.local_scale()); };
    if (f == "name") return [](GameObject& g) { return json(g.name()); };
    if (f == "active") return [](GameObject& g) { return json(g.active()); };
    if (f == "layer") return [](GameObject& g) { return json(g.layer()); };
    if (f == "tag") return [](GameObject& g) { return json(g.tag()); };
    if (f == "text") {
        if (!need(engine::get_text(o) != nullptr, "text label or 3D text")) return {};
        return [](GameObject& g) {
            // Asked for again on each read: the label seen when the watch was made may be gone.
            const std::string* t = engine::get_text(g);
            return t ? json(*t) : json(nullptr);
        };
    }
    if (f == "color" || f == "emission" || f == "texture_offset") {
        if (!need(o.renderer() != nullptr, "renderer")) return {};
        if (f == "color")
            return part(&GameObject::renderer, [](engine::Renderer& r) { return vec<4>(r.color); });
        if (f == "emission")
            return part(&GameObject::renderer,
                        [](engine::Renderer& r) { return vec<3>(r.emission); });
        return part(&GameObject::renderer,
                    [](engine::Renderer& r) { return vec<2>(r.texture_offset); });
    }
    if (f == "collider.enabled" || f == "collider.trigger") {
        if (!need(o.collider() != nullptr, "collider")) return {};
        if (f == "collider.enabled")
            return part(&GameObject::collider, [](engine::Collider& c) { return c.enabled(); });
        return part(&GameObject::collider, [](engine::Collider& c) { return c.trigger(); });
    }
    if (f == "body.velocity" || f == "body.kinematic") {
        if (!need(o.body() != nullptr, "body")) return {};
        if (f == "body.velocity")
            return part(&GameObject::body, [](engine::Body& b) { return vec<3>(b.velocity()); });
        return part(&GameObject::body, [](engine::Body& b) { return b.kinematic(); });
    }
    if (f == "audio.clip" || f == "audio.playing" || f == "audio.plays") {
        if (!need(o.audio() != nullptr, "audio source")) return {};
        if (f == "audio.clip")
            return part(&GameObject::audio, [](engine::AudioSource& a) {
                // An audio source without a clip reads null, the same as a source that is gone.
                return a.clip ? json(a.clip->path) : json(nullptr);
            });
        if (f == "audio.playing")
            return part(&GameObject::audio, [](engine::AudioSource& a) { return a.playing(); });
        return part(&GameObject::audio, [](engine::AudioSource& a) { return a.plays(); });
    }
    // rfind from position 0 matches only at the start, making this a prefix test. "anim.speed"
    // leaves "speed" once the 5 characters of "anim." are cut off.
    if (f.rfind("anim.", 0) == 0) {
        const std::string param = f.substr(5);
        if (!need(o.animator() != nullptr, "animator")) return {};
        const auto& ctl = o.animator()->controller;
        if (!ctl || !ctl->parameters.count(param)) {
            why = "the animator of " + quote(o.name()) + " has no parameter " + quote(param);
            return {};
        }
        // The parameter's type is settled here, once. Int parameters are read as integers and
        // every other type through get_float.
        const bool is_int = ctl->parameters.find(param)->second == engine::ParamType::Int;
        return part(&GameObject::animator, [param, is_int](engine::Animator& a) {
            return is_int ? json(a.get_int(param)) : json(a.get_float(param));
        });
    }
    // COMPONENT.FIELD; a type name may itself hold dots ("second.boom").
    const auto dot = f.rfind('.');
    // Both sides of the last dot must hold text: "boom", ".count" and "boom." are all turned down
    // here.
    if (dot == std::string::npos || dot == 0 || dot + 1 == f.size()) {
        why = "unknown object field " + quote(f);
        return {};
    }
    // Splitting at the last dot leaves any earlier ones to the type: "second.boom.count" is field
    // "count" of type "second.boom".
    const std::string type = f.substr(0, dot), field = f.substr(dot + 1);
    const engine::ClassInfo* cls = engine::Registry::instance().find(type);
    if (!cls) {
        why = "no component type " + quote(type);
        return {};
    }
    const engine::FieldInfo* fi = cls->field(field);
    if (!fi) {
        why = "component " + quote(type) + " has no field " + quote(field);
        return {};
    }
    if (!o.get_by_type(type)) {
        why = quote(o.name()) + " has no component " + quote(type);
        return {};
    }
    // The field's description is found once and kept as a plain pointer, so the registry's class
    // info must outlive the watch. The component is looked up by type on each read.
    return [type, fi](GameObject& g) -> json {
        engine::Component* c = g.get_by_type(type);
        return c ? fi->get(*c) : json(nullptr);
    };
}

// The earliest-created active object of that name, else the earliest inactive one.
GameObject* pick(engine::World& w, std::string_view name) {
    if (GameObject* o = w.find(name)) return o;
    // Reached when find gives nothing. Objects marked removed can still be in the list, so they
    // are skipped.
    for (auto& o : w.objects())
        if (!o->removed() && o->name() == name) return o.get();
    return nullptr;
}

// The list of calls as it stands at the time of the read, not just those of one frame; an empty
// array when the world has no simulated ads.
json ads_calls(engine::World& w) {
    json a = json::array();
    if (auto* ads = w.simulated_ads())
        for (auto& c : ads->calls()) a.push_back(c);
    return a;
}

}  // namespace

Watch Watch::make(const std::string& text, engine::World& world) {
    Watch w;
    w.text_ = text;
    // Never returns: it throws. The Watch return type only lets callers write `return fail(...)`
    // in a function that returns a Watch.
    auto fail = [&](const std::string& why) -> Watch {
        throw WatchError("unknown watch " + quote(text) + ": " + why);
    };
    // The text behind `prefix`, or nullopt when the text does not start with it. "store:" alone
    // gives an empty string, not nullopt, so the branches check for that themselves.
    auto after = [&](std::string_view prefix) -> std::optional<std::string> {
        if (text.rfind(prefix, 0) != 0) return std::nullopt;
        return text.substr(prefix.size());
    };

    if (auto rest = after("static:")) {
        const auto dot = rest->rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest->size())
            return fail("expected static:CLASS.FIELD");
        const std::string cls_name = rest->substr(0, dot), field = rest->substr(dot + 1);
        const engine::ClassInfo* cls = engine::Registry::instance().find(cls_name);
        if (!cls) return fail("no component class " + quote(cls_name));
        const engine::StaticInfo* s = cls->shared(field);
        if (!s) return fail("class " + quote(cls_name) + " has no static " + quote(field));
        // Statics belong to the class, so the world passed in is not used.
        w.read_ = [s](engine::World&) { return s->get(); };
        return w;
    }
    if (auto rest = after("obj:")) {
        // The object name may hold dots: the first split naming an object with that field wins.
        std::string why;
        // For "a.b.position" the first try is object "a" with field "b.position", the next object
        // "a.b" with field "position". A split fails when no object has the name or the object
        // lacks the field, and the search moves on to the next dot.
        for (auto dot = rest->find('.'); dot != std::string::npos; dot = rest->find('.', dot + 1)) {
            GameObject* o = pick(world, std::string_view(*rest).substr(0, dot));
            if (!o) continue;
            std::string this_why;
            ObjReader r = object_field(*o, rest->substr(dot + 1), this_why);
            if (r) {
                // Holds a reference to the object and not its name, so the name is not searched
                // for again. An object can still be reachable after it was marked removed, hence
                // both tests.
                w.read_ = [ref = o->ref(), r](engine::World&) -> json {
                    GameObject* g = ref.get();
                    return g && !g->removed() ? r(*g) : json(nullptr);
                };
                return w;
            }
            // Keeps the reason from the first split that named an object, so later splits do not
            // replace it.
            if (why.empty()) why = this_why;
        }
        // An empty `why` here means that no split named an object; the text then either lacks a
        // usable dot or names something the scene does not have.
        if (!why.empty()) return fail(why);
        const auto dot = rest->find('.');
        if (dot == std::string::npos || dot == 0) return fail("expected obj:NAME.FIELD");
        return fail("no object named " + quote(rest->substr(0, dot)) + " in the scene");
    }
    if (auto key = after("store:")) {
        if (key->empty()) return fail("expected store:KEY");
        w.read_ = [k = *key](engine::World& wd) -> json {
            engine::Store& s = wd.store();
            // The key need not exist when the watch is made: it reads 0 until something is stored.
            if (!s.has(k)) return 0;
            // A key holds one type; reading it as the other type gives 0.
            if (const auto i = s.get_int(k); i != 0) return i;
            return s.get_float(k);
        };
        return w;
    }
    if (auto name = after("count:")) {
        if (name->empty()) return fail("expected count:NAME");
        // Any name that is not empty is accepted, even one no object has yet, since the counting
        // is done on each read.
        w.read_ = [n = *name](engine::World& wd) { return json(wd.count(n)); };
        return w;
    }
    // These are whole names, compared exactly. Their closures capture nothing and take all they
    // need from the world given to read.
    if (text == "engine.time_scale")
        w.read_ = [](engine::World& wd) { return json(wd.time().time_scale); };
    else if (text == "engine.master_volume")
        w.read_ = [](engine::World& wd) { return json(wd.audio().master_volume); };
    else if (text == "engine.audio_paused")
        w.read_ = [](engine::World& wd) { return json(wd.audio().paused); };
    else if (text == "engine.quit")
        w.read_ = [](engine::World& wd) { return json(wd.quit_requested()); };
    else if (text == "engine.opened_url")
        w.read_ = [](engine::World& wd) {
            return wd.opened_url() ? json(*wd.opened_url()) : json(nullptr);
        };
    else if (text == "ads.calls")
        w.read_ = ads_calls;
    else
        return fail(
            "expected static:CLASS.FIELD, obj:NAME.FIELD, store:KEY, count:NAME, "
            "engine.time_scale, "
            "engine.master_volume, engine.audio_paused, engine.quit, engine.opened_url or "
            "ads.calls");
    return w;
}

}  // namespace session
