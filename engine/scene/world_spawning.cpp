// Making objects: empty ones, and instances of descriptions with their parts, fields and "#id"
// references.
#include "engine/scene/world.h"

#include <map>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"

namespace engine {

// ---- creation
// ------------------------------------------------------------------------------------

GameObject& World::create(std::string name, GameObject* parent) {
    // Object and control block in one pooled block: a crowd comes and goes in bulk.
    auto obj = std::allocate_shared<GameObject>(pool::Allocator<GameObject>{}, *this,
                                                std::move(name), next_serial_++);
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) ref.set_parent(parent, false);
    ref.in_world_ = true;
    // Start from inactive, so that refresh_active works out the state afresh from the parent's, or
    // from true for a root.
    ref.active_in_hierarchy_ = false;
    ref.refresh_active(parent ? parent->active() : true);
    joining_.push_back(&ref);
    return ref;
}

// Keeps list sorted by serial, which is creation order. With serials 3 and 8 listed, adding 9
// appends, while adding 5 lands before 8 and shifts it, so moved goes up. Appending leaves
// existing positions as they were, and moved with them. Duplicates are not checked here.
void World::Roster::add(GameObject& obj) {
    // Mostly the newest object; an older one finds its place by serial.
    if (list.empty() || list.back()->serial() < obj.serial()) {
        list.push_back(&obj);
        return;
    }
    auto at = std::lower_bound(list.begin(), list.end(), obj.serial(),
                               [](GameObject* o, std::uint64_t s) { return o->serial() < s; });
    list.insert(at, &obj);
    ++moved;
}

void World::Roster::purge_removed() {
    if (std::erase_if(list, [](GameObject* o) { return o->removed(); }) > 0) ++moved;
}

void World::on_component_added(GameObject& obj) {
    // The flags keep an object from being listed twice, since Roster::add does not look for
    // duplicates. They are tested apart, so an object already in with_components_ can still enter
    // unstarted_.
    if (!obj.has_components_) {
        obj.has_components_ = true;
        with_components_.add(obj);
    }
    if (!obj.unstarted_) {
        obj.unstarted_ = true;
        unstarted_.add(obj);
    }
}

void World::on_animator_added(GameObject& obj) {
    animated_.add(obj);
}

void World::on_audio_added(GameObject& obj) {
    audible_.add(obj);
}

// Resolves "#id" within one instantiated file.
class LoadContext : public FieldContext {
public:
    LoadContext(World& w) : world(w) {}
    ObjRef object(std::string_view id, FieldType kind) override {
        auto it = ids.find(id);
        if (it == ids.end()) throw detail::unknown_id(id);
        if (!detail::has_part(*it->second, kind)) throw detail::lacks_part(id, kind);
        return it->second->ref();
    }
    Prefab prefab(std::string_view path) override { return world.load_prefab(path); }
    ClipRef clip(std::string_view path) override { return world.load_clip(path); }
    World& world;
    // less<> lets the map be searched by string_view without building a string.
    std::map<std::string, GameObject*, std::less<>> ids;
    std::vector<std::pair<GameObject*, const ObjectDesc*>> built;
};

// Pairs each object with its description, parent before children. Must run after build: child i of
// the object has to be the one made from description i. Ids inside a placed template are not
// gathered, as only the placing description is walked. A repeated id keeps the last object.
static void collect_ids(GameObject& obj, const ObjectDesc& d, LoadContext& ctx) {
    ctx.built.emplace_back(&obj, &d);
    if (!d.id.empty()) ctx.ids[d.id] = &obj;
    for (std::size_t i = 0; i < d.children.size(); ++i)
        collect_ids(*obj.children()[i], d.children[i], ctx);
}

// Sets up the object's own parts, then makes its children depth first. Components are left out
// here; instantiate_roots adds them once the whole tree stands.
void World::build(GameObject& obj, const ObjectDesc& d, LoadContext& ctx) {
    obj.set_tag(d.tag);
    obj.set_layer(d.layer);
    obj.keep_alive_ = d.keep_alive;
    obj.set_local_position(d.position);
    obj.set_local_euler(d.rotation);
    obj.set_local_scale(d.scale);
    if (d.body) {
        Body& b = obj.add_body();
        b.set_mass(d.body->mass);
        b.set_drag(d.body->drag);
        b.set_angular_drag(d.body->angular_drag);
        b.set_gravity(d.body->gravity);
        b.set_kinematic(d.body->kinematic);
        b.set_freeze_rotation(d.body->freeze_rotation);
    }
    for (auto& cd : d.colliders) {
        Collider& c = obj.add_collider();
        c.shape = cd.shape;
        c.size = cd.size;
        c.radius = cd.radius;
        c.height = cd.height;
        c.center = cd.center;
        c.set_trigger(cd.trigger);
        c.set_enabled(cd.enabled);
    }
    if (d.renderer) obj.add_renderer() = *d.renderer;
    if (d.camera) obj.add_camera() = *d.camera;
    if (d.text3d) obj.add_text3d() = *d.text3d;
    if (d.ui) obj.add_ui() = *d.ui;
    if (d.audio) {
        AudioSource& a = obj.add_audio();
        a.clip = d.audio->clip;
        a.loop = d.audio->loop;
        a.volume = d.audio->volume;
        a.play_on_start = d.audio->play_on_start;
        a.pitch = d.audio->pitch;
        a.bus = d.audio->music ? AudioBus::music : AudioBus::effects;
        a.ducks = d.audio->ducks;
    }
    if (d.animator) obj.add_animator().controller = d.animator;
    // Exactly as many as the description has: no growing, no slack.
    if (!d.children.empty()) obj.children_.reserve(obj.children_.size() + d.children.size());
    for (auto& cd : d.children) {
        if (cd.instance) {
            // Adds one child to obj, just as create does below, which keeps children in step with
            // the descriptions for collect_ids.
            place_instance(cd, &obj);
            continue;
        }
        GameObject& child = create(cd.name, &obj);
        child.set_active(cd.active);
        build(child, cd, ctx);
    }
}

GameObject& World::place_instance(const ObjectDesc& d, GameObject* parent) {
    // The template keeps its own "#id" space; the placing file only sees the root.
    GameObject& obj = instantiate(*d.instance->root, parent);
    // instantiate has already called awake on the template's components, so what is set from here
    // on comes after those calls. These values replace the template root's own.
    obj.set_name(d.name);
    obj.set_local_position(d.position);
    obj.set_local_euler(d.rotation);
    obj.set_local_scale(d.scale);
    obj.keep_alive_ = d.keep_alive;
    obj.set_active(d.active);
    return obj;
}

GameObject& World::instantiate(const ObjectDesc& desc, GameObject* parent, const vec3* pos,
                               const quat* rot) {
    const ObjectDesc* one[] = {&desc};
    return *instantiate_roots(one, parent, pos, rot).front();
}

std::vector<GameObject*> World::instantiate_roots(std::span<const ObjectDesc* const> descs,
                                                  GameObject* parent, const vec3* pos,
                                                  const quat* rot) {
    // A counter, not a flag: a placed template comes back through here, so it can go 1, 2, 1, 0,
    // and the inner pass does not end the outer one.
    ++constructing_;
    LoadContext ctx(*this);
    std::vector<GameObject*> roots;
    roots.reserve(descs.size());
    for (const ObjectDesc* desc : descs) {
        GameObject& root =
            desc->instance ? place_instance(*desc, parent) : create(desc->name, parent);
        if (!desc->instance) build(root, *desc, ctx);
        // A given position or rotation overrides the description's, and is applied before this
        // pass adds its components.
        if (pos) root.set_position(*pos);
        if (rot) root.set_rotation(*rot);
        collect_ids(root, *desc, ctx);
        roots.push_back(&root);
    }
    // Components after every object exists, so references can point anywhere in the file.
    for (auto& [obj, d] : ctx.built) {
        for (auto& cd : d->components) {
            auto c = Registry::instance().create(cd.cls->name);
            Component& comp = obj->add_component(std::move(c));
            for (auto& [key, value] : cd.fields.items()) {
                // Validated at load; a failure here would be a loader bug, not bad content.
                if (auto* f = cd.cls->field(key)) f->set(comp, value, ctx);
            }
        }
        // The target is written as "#id": substr(1) turns "#door" into "door". The empty test
        // comes first because substr(1) on an empty view throws. An id that is not found leaves
        // target_object as it was, unlike LoadContext::object, which throws.
        if (obj->ui() && obj->ui()->has_button && !obj->ui()->button.target.empty()) {
            auto& b = obj->ui()->button;
            if (auto t = ctx.ids.find(std::string_view(b.target).substr(1)); t != ctx.ids.end())
                b.target_object = t->second->weak_from_this();
        }
    }
    // Roots get their active state only now, with fields and references set, yet before the pass
    // below, which tests active() to decide on sound.
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->set_active(descs[i]->active);
    --constructing_;
    // A second loop, so that the fields of all components added above are set before the first
    // awake here, which can then follow references to other objects of the file.
    for (auto& [obj, d] : ctx.built) {
        if (d->instance) continue;  // woken when its template was placed
        if (obj->audio() && obj->audio()->play_on_start && obj->active()) obj->audio()->play();
        // Indexed, with the size read again each time: awake may add components, which could
        // invalidate an iterator.
        for (std::size_t i = 0; i < obj->components().size(); ++i) obj->components()[i]->awake();
    }
    return roots;
}

GameObject& World::spawn(const Prefab& prefab, vec3 pos, quat rot) {
    // The prefab must not be null; the path overload checks before it gets here.
    return instantiate(*prefab->root, nullptr, &pos, &rot);
}

GameObject* World::spawn(std::string_view path, vec3 pos, quat rot) {
    Prefab p = load_prefab(path);
    if (!p) return nullptr;
    return &spawn(p, pos, rot);
}

// Returns null on failure rather than letting a ContentError out. A key is warned about once:
// warned_ is shared with load_clip, so a path that has failed in either is quiet afterwards in
// both. The failure itself is not remembered, and content_ is asked again next time.
Prefab World::load_prefab(std::string_view path) {
    const std::string key(path);
    Prefab p;
    std::string why = "no such resource";
    if (content_) {
        try {
            p = content_->prefab(key);
        } catch (const ContentError& e) {
            why = e.what();
        }
    }
    if (!p && std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        log_.warn("resource \"" + key + "\": " + why + "; nothing spawned");
    }
    return p;
}

ClipRef World::load_clip(std::string_view path) {
    const std::string key(path);
    ClipRef c;
    std::string why = "no such resource";
    if (content_) {
        try {
            c = content_->clip(key);
        } catch (const ContentError& e) {  // a path that leaves the content folder
            why = e.what();
        }
    }
    if (!c && std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        log_.warn("sound \"" + key + "\": " + why);
    }
    return c;
}

}  // namespace engine
