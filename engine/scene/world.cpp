#include "engine/scene/world.h"

#include <algorithm>
#include <map>

#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/component.h"
#include "engine/core/parts.h"
#include "engine/core/pool.h"
#include "engine/core/prefetch.h"
#include "engine/core/registry.h"
#include "engine/scene/body.h"
#include "engine/scene/collider.h"
#include "engine/scene/picking.h"

namespace engine {

// Active objects sharing a name, earliest created first. A leaving object leaves a hole that keeps
// its serial, so the same object coming back (shown again, renamed back) takes its place again;
// holes are swept out once they outnumber the objects.
struct World::NameBucket {
    struct Entry {
        std::uint64_t serial;
        GameObject* obj;  // null: a hole
    };
    std::vector<Entry> entries;  // by serial
    std::size_t live = 0;
    std::size_t front = 0;  // no object before this entry

    std::vector<Entry>::iterator at(std::uint64_t serial) {
        return std::lower_bound(entries.begin(), entries.end(), serial,
                                [](const Entry& e, std::uint64_t s) { return e.serial < s; });
    }
    void add(GameObject& obj) {
        const std::uint64_t serial = obj.serial();
        std::vector<Entry>::iterator it;
        if (entries.empty() || entries.back().serial < serial) {
            entries.push_back({serial, &obj});
            ++live;
            return;
        }
        it = at(serial);
        if (it != entries.end() && it->serial == serial) {
            if (it->obj) return;
            it->obj = &obj;
        } else {
            it = entries.insert(it, {serial, &obj});
        }
        ++live;
        front = std::min(front, static_cast<std::size_t>(it - entries.begin()));
    }
    void remove(std::uint64_t serial) {
        auto it = at(serial);
        if (it == entries.end() || it->serial != serial || !it->obj) return;
        it->obj = nullptr;
        --live;
        sweep_if_holey();
    }
    void sweep_if_holey() {
        if (entries.size() - live > live + 16) {
            std::erase_if(entries, [](const Entry& e) { return !e.obj; });
            front = 0;
        }
    }
    // Removed objects never come back, so a frame's removals leave without holes: a few by
    // search, many in one pass over the bucket.
    std::vector<std::uint64_t> leaving;
    void drop_leaving() {
        if (leaving.size() <= 8) {
            for (std::uint64_t s : leaving) remove(s);
        } else {
            std::sort(leaving.begin(), leaving.end());
            auto gone = leaving.begin();
            std::size_t out = 0;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const Entry e = entries[i];
                while (gone != leaving.end() && *gone < e.serial) ++gone;
                if (gone != leaving.end() && *gone == e.serial && e.obj) {
                    --live;
                    continue;
                }
                entries[out++] = e;
            }
            entries.resize(out);
            front = 0;
            sweep_if_holey();
        }
        leaving.clear();
    }
    GameObject* first() {
        while (front < entries.size() && !entries[front].obj) ++front;
        return front < entries.size() ? entries[front].obj : nullptr;
    }
};

World::World(std::shared_ptr<Content> content)
    : content_(std::move(content)),
      store_(std::make_unique<Store>()),
      ads_(std::make_unique<SimulatedAds>()),
      physics_(std::make_unique<PhysicsWorld>()) {
    if (content_) {
        time_.fixed_step = content_->project().fixed_step;
        physics_->set_rays_hit_triggers(content_->project().rays_hit_triggers);
        physics_->set_layer_masks(content_->project().layer_masks);
        physics_->set_ray_mask(~content_->project().ray_skipped_layers);
    }
}

World::~World() {
    // Objects let go of the physics before they go; the server then drops everything at once.
    physics_->forget_all();
    objects_.clear();
}

void World::set_store(std::unique_ptr<Store> s) {
    store_ = std::move(s);
    for (auto& w : store_->warnings()) log_.warn(w);
}

const ProjectSettings& World::project() const {
    static const ProjectSettings none;
    return content_ ? content_->project() : none;
}

// ---- name index
// ----------------------------------------------------------------------------------

void World::index_add(GameObject& obj) {
    auto it = names_.find(obj.name());
    if (it == names_.end()) it = names_.emplace(obj.name(), std::make_unique<NameBucket>()).first;
    it->second->add(obj);
}

void World::index_remove(GameObject& obj, const std::string& name) {
    auto it = names_.find(name);
    if (it == names_.end()) return;
    it->second->remove(obj.serial());
}

void World::on_renamed(GameObject& obj, const std::string& old_name) {
    if (!obj.active()) return;
    index_remove(obj, old_name);
    index_add(obj);
}

void World::on_activity_changed(GameObject& obj, bool active) {
    if (active)
        index_add(obj);
    else
        index_remove(obj, obj.name());
    // A hidden object falls silent, as in common engines.
    if (!active && obj.audio()) obj.audio()->stop();
    if (obj.joined_physics_) physics_->set_object_active(obj);
}

GameObject* World::find(std::string_view name) const {
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : it->second->first();
}

std::size_t World::count(std::string_view name) const {
    auto it = names_.find(name);
    return it == names_.end() ? 0 : it->second->live;
}

GameObject* World::main_camera() const {
    for (auto& o : objects_)
        if (o->camera() && o->active() && !o->removed()) return o.get();
    return nullptr;
}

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
    ref.active_in_hierarchy_ = false;
    ref.refresh_active(parent ? parent->active() : true);
    joining_.push_back(&ref);
    return ref;
}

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
    std::map<std::string, GameObject*, std::less<>> ids;
    std::vector<std::pair<GameObject*, const ObjectDesc*>> built;
};

static void collect_ids(GameObject& obj, const ObjectDesc& d, LoadContext& ctx) {
    ctx.built.emplace_back(&obj, &d);
    if (!d.id.empty()) ctx.ids[d.id] = &obj;
    for (std::size_t i = 0; i < d.children.size(); ++i)
        collect_ids(*obj.children()[i], d.children[i], ctx);
}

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
    }
    if (d.animator) obj.add_animator().controller = d.animator;
    // Exactly as many as the description has: no growing, no slack.
    if (!d.children.empty()) obj.children_.reserve(obj.children_.size() + d.children.size());
    for (auto& cd : d.children) {
        if (cd.instance) {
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
    ++constructing_;
    LoadContext ctx(*this);
    std::vector<GameObject*> roots;
    roots.reserve(descs.size());
    for (const ObjectDesc* desc : descs) {
        GameObject& root =
            desc->instance ? place_instance(*desc, parent) : create(desc->name, parent);
        if (!desc->instance) build(root, *desc, ctx);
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
        if (obj->ui() && obj->ui()->has_button && !obj->ui()->button.target.empty()) {
            auto& b = obj->ui()->button;
            if (auto t = ctx.ids.find(std::string_view(b.target).substr(1)); t != ctx.ids.end())
                b.target_object = t->second->weak_from_this();
        }
    }
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->set_active(descs[i]->active);
    --constructing_;
    for (auto& [obj, d] : ctx.built) {
        if (d->instance) continue;  // woken when its template was placed
        if (obj->audio() && obj->audio()->play_on_start && obj->active()) obj->audio()->play();
        for (std::size_t i = 0; i < obj->components().size(); ++i) obj->components()[i]->awake();
    }
    return roots;
}

GameObject& World::spawn(const Prefab& prefab, vec3 pos, quat rot) {
    return instantiate(*prefab->root, nullptr, &pos, &rot);
}

GameObject* World::spawn(std::string_view path, vec3 pos, quat rot) {
    Prefab p = load_prefab(path);
    if (!p) return nullptr;
    return &spawn(p, pos, rot);
}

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
    ClipRef c = content_ ? content_->clip(key) : nullptr;
    if (!c && std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        log_.warn("sound \"" + key + "\": no such resource");
    }
    return c;
}

// ---- removal
// -------------------------------------------------------------------------------------

void World::destroy(GameObject& obj, float delay) {
    if (obj.removed()) return;
    if (delay > 0)
        delayed_.push_back({time_.time + delay, obj.weak_from_this()});
    else
        removals_.push_back(&obj);
}

void World::remove_now(GameObject& obj) {
    if (obj.removed_) return;
    GameObject* parent = obj.parent_;
    take_out(obj);
    // Only the top of the removed tree leaves a living parent; the rest go with it.
    if (parent) {
        auto& sib = parent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
        parent->hierarchy_changed();
    }
    // Mostly nothing is pressed: a plain check first instead of a lock per removed object.
    if (!pressed_.expired()) {
        if (GameObject* p = pressed_.lock().get(); p && p->removed_) pressed_.reset();
    }
}

void World::take_out(GameObject& obj) {
    // Children first, in their order, then the object itself, as physics expects.
    for (GameObject* c : obj.children_) take_out(*c);
    obj.children_.clear();
    obj.removed_ = true;
    if (obj.active_in_hierarchy_) {
        auto it = names_.find(obj.name());
        if (it != names_.end()) {
            NameBucket& b = *it->second;
            if (b.leaving.empty()) leaving_names_.push_back(&b);
            b.leaving.push_back(obj.serial());
        }
    }
    obj.active_in_hierarchy_ = false;
    physics_->remove_object(obj);
    obj.joined_physics_ = false;
    obj.parent_ = nullptr;
}

void World::flush_removals() {
    bool any = false;
    if (!delayed_.empty()) {
        for (auto it = delayed_.begin(); it != delayed_.end();) {
            auto o = it->obj.lock();
            if (!o || o->removed()) {
                it = delayed_.erase(it);
            } else if (time_.time >= it->due) {
                removals_.push_back(o.get());
                it = delayed_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Handlers of removed objects never run again; removing may not remove more.
    for (std::size_t i = 0; i < removals_.size(); ++i) {
        remove_now(*removals_[i]);
        any = true;
    }
    removals_.clear();
    if (!any) return;
    for (NameBucket* b : leaving_names_) b->drop_leaving();
    leaving_names_.clear();
    // One pass over each list for all of this frame's removals.
    std::erase_if(joining_, [](GameObject* o) { return o->removed(); });
    with_components_.purge_removed();
    unstarted_.purge_removed();
    animated_.purge_removed();
    audible_.purge_removed();
    std::erase_if(objects_, [](const auto& o) { return o->removed(); });
}

// ---- scenes
// --------------------------------------------------------------------------------------

void World::load_scene(std::string name) {
    pending_scene_ = std::move(name);
}

void World::load_scene(int index) {
    const auto& scenes = project().scenes;
    if (index >= 0 && index < static_cast<int>(scenes.size()))
        pending_scene_ = scenes[index];
    else
        log_.warn("scene build index " + std::to_string(index) + " is not in the build list");
}

int World::build_index() const {
    return project().build_index(scene_name_);
}

void World::load_scene_now(const std::string& name) {
    if (!content_) throw ContentError("no content to load scene \"" + name + "\" from");
    auto scene = content_->scene(name);  // throws before anything is torn down
    load_scene_now(*scene);
}

void World::load_scene_now(const SceneDesc& scene) {
    for (auto& o : objects_)
        if (!o->parent() && !o->keep_alive()) removals_.push_back(o.get());
    // Delayed removals of the old scene die with it; keep-alive ones stay queued.
    flush_removals();
    scene_name_ = scene.name;
    std::vector<const ObjectDesc*> roots;
    roots.reserve(scene.objects.size());
    for (auto& d : scene.objects) roots.push_back(&d);
    instantiate_roots(roots);
}

void World::change_scene() {
    if (!pending_scene_) return;
    std::string name = std::move(*pending_scene_);
    pending_scene_.reset();
    try {
        load_scene_now(name);
    } catch (const ContentError& e) {
        log_.warn(std::string("scene change failed: ") + e.what());
    }
}

// ---- application
// ---------------------------------------------------------------------------------

void World::application_pause(bool paused) {
    each_component(next_serial_, [paused](Component& c) { c.on_application_pause(paused); });
}

void World::press(GameObject* obj) {
    press_request_ = obj ? obj->weak_from_this() : std::weak_ptr<GameObject>();
    press_requested_ = obj != nullptr;
}

void World::release() {
    release_request_ = true;
}

bool World::call(GameObject& obj, std::string_view component, std::string_view operation) {
    Component* c = obj.get_by_type(component);
    if (!c) return false;
    return call_operation(*c, operation);
}

void World::dispatch_pointer() {
    auto send = [](GameObject& o, bool down) {
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            Component& c = *o.components()[k];
            if (!c.enabled) continue;
            if (down)
                c.on_pointer_down();
            else
                c.on_pointer_up();
        }
    };
    if (release_request_) {
        release_request_ = false;
        if (auto p = pressed_.lock(); p && !p->removed()) send(*p, false);
        pressed_.reset();
    }
    if (press_requested_) {
        auto p = press_request_.lock();
        press_requested_ = false;
        press_request_.reset();
        if (p && !p->removed() && p->active()) {
            pressed_ = p;
            send(*p, true);
        }
    }
}

// ---- the frame
// -----------------------------------------------------------------------------------

// A crowd's objects lie far apart in memory and each step of a pass does a lot with one. Each
// stage reads only what an earlier one asked for: six steps ahead the object's lines, three ahead
// its component list and parts, one ahead its first component.
void World::ahead(const std::vector<GameObject*>& list, std::size_t i) {
    if (i + 6 < list.size()) {
        const GameObject* o = list[i + 6];
        prefetch(&o->serial_);
        prefetch(&o->components_);
        prefetch(&o->parts_);
    }
    if (i + 3 < list.size()) {
        const GameObject* o = list[i + 3];
        if (!o->components_.empty()) prefetch(o->components_.data());
        if (o->parts_) prefetch(o->parts_.get());
    }
    if (i + 1 < list.size()) {
        const GameObject* o = list[i + 1];
        if (!o->components_.empty()) prefetch(o->components_.front().get());
    }
}

template <class F>
void World::each_listed(Roster& r, std::uint64_t below, F&& fn) {
    std::uint64_t moved = r.moved;
    for (std::size_t i = 0; i < r.list.size();) {
        ahead(r.list, i);
        const std::uint64_t serial = r.list[i]->serial();
        if (serial >= below) break;  // made during this pass: next frame
        fn(*r.list[i]);
        if (r.moved == moved) {
            ++i;
            continue;
        }
        // An older object joined the list (or removals purged it): go on after this one.
        moved = r.moved;
        i = static_cast<std::size_t>(
            std::upper_bound(r.list.begin(), r.list.end(), serial,
                             [](std::uint64_t s, GameObject* o) { return s < o->serial(); }) -
            r.list.begin());
    }
}

template <class F>
void World::each_component(std::uint64_t below, F&& fn) {
    // By index: handlers may add components (appending) but removal waits for the end of the
    // frame.
    each_listed(with_components_, below, [&fn](GameObject& o) {
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            if (!o.active() || o.removed()) break;
            Component& c = *o.components()[k];
            if (c.enabled) fn(c);
        }
    });
}

void World::start_phase() {
    // Only objects with a component not yet started; those stay listed until all have.
    if (!unstarted_.list.empty()) {
        each_listed(unstarted_, next_serial_, [](GameObject& o) {
            for (std::size_t k = 0; k < o.components().size(); ++k) {
                if (!o.active() || o.removed()) break;
                Component& c = *o.components()[k];
                if (!c.enabled || c.started_) continue;
                c.started_ = true;
                c.start();
            }
        });
        std::erase_if(unstarted_.list, [](GameObject* o) {
            if (!o->removed())
                for (auto& c : o->components())
                    if (!c->started_) return false;
            o->unstarted_ = false;
            return true;
        });
        ++unstarted_.moved;
    }
    // Volumes of objects created before this frame join the physics now, in creation order.
    if (!joining_.empty()) {
        std::vector<GameObject*> joining;  // in creation order, as create() appends
        joining.swap(joining_);
        for (auto* o : joining) {
            if (o->removed()) continue;
            o->joined_physics_ = true;
            physics_->add_object(*o);
            if (!o->active()) physics_->set_object_active(*o);
        }
    }
}

void World::frame(float real_seconds) {
    log_.end_frame();
    // Time
    ++time_.frame;
    time_.unscaled_delta = std::min(std::max(real_seconds, 0.0f), Time::max_delta);
    time_.frame_delta = time_.unscaled_delta * time_.time_scale;
    time_.delta = time_.frame_delta;
    time_.time += time_.frame_delta;

    // Input: pointer presses are turned into a pick when no one named the object.
    if (input_.pointer_pressed() && !press_requested_) {
        if (GameObject* hit = pick(*this, input_.pointer_position(), input_.screen_size()))
            press(hit);
    }
    if (input_.pointer_released() && !pressed_.expired()) release();

    start_phase();
    dispatch_pointer();

    // Fixed physics steps
    if (time_.fixed_step > 0 && time_.frame_delta > 0) {
        time_.accumulator += time_.frame_delta;
        // Allow a small tolerance so a frame of exactly one step is not lost to rounding.
        const float eps = time_.fixed_step * 1e-4f;
        int steps = 0;
        while (time_.accumulator + eps >= time_.fixed_step) {
            // A step too small to change the sum would never end the loop; the rest is dropped.
            if (++steps > Time::max_steps) {
                time_.accumulator = 0;
                break;
            }
            time_.accumulator -= time_.fixed_step;
            time_.delta = time_.fixed_step;
            physics_->step(time_.fixed_step);
        }
        if (time_.accumulator < 0) time_.accumulator = 0;
        time_.delta = time_.frame_delta;
    }

    // Per-frame steps, in creation order; objects spawned now wait for the next frame.
    const std::uint64_t below = next_serial_;
    each_component(below, [](Component& c) {
        if (c.started_) c.update();
    });

    // Animators
    if (time_.frame_delta > 0) {
        each_listed(animated_, below, [this](GameObject& o) {
            if (o.active() && !o.removed()) o.animator()->advance(o, time_.frame_delta);
        });
    }

    // Audio sources play on real time unless audio is paused.
    if (!audio_.paused) {
        for (GameObject* o : audible_.list) o->audio()->advance(time_.unscaled_delta);
    }

    flush_removals();
    change_scene();
    if (store_->dirty()) store_->save();
    input_.end_frame();
}

}  // namespace engine
