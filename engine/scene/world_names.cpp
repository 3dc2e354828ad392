// The name index: active objects by name, earliest created first.
#include "engine/scene/world.h"

#include "engine/scene/name_bucket.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"

namespace engine {

// ---- name index
// ----------------------------------------------------------------------------------

void World::index_add(GameObject& obj) {
    auto it = names_.find(obj.name());
    // The map holds each bucket behind a unique_ptr, so its address stays put as names are added;
    // leaving_names_ keeps raw pointers to buckets across a removal pass.
    if (it == names_.end()) it = names_.emplace(obj.name(), std::make_unique<NameBucket>()).first;
    it->second->add(obj);
}

void World::index_remove(GameObject& obj, const std::string& name) {
    auto it = names_.find(name);
    if (it == names_.end()) return;
    it->second->remove(obj.serial());
}

// Must run once the object has its new name: index_add reads obj.name(), while the old bucket can
// only be found through old_name. An inactive object is not indexed; its current name is read when
// it becomes active.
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
    // objects_ is in creation order, so the earliest created match wins. Removed objects stay in
    // the list until flush_removals sweeps them, hence the extra test.
    for (auto& o : objects_)
        if (o->camera() && o->active() && !o->removed()) return o.get();
    return nullptr;
}

}  // namespace engine
