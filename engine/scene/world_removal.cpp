// Removing objects: at once, at the end of the frame, or after a delay.
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/scene/component.h"
#include "engine/scene/name_bucket.h"
#include "engine/scene/physics_world.h"

namespace engine {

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

}  // namespace engine
