// The frame in its fixed order, its passes over listed objects, and what the application asks of
// it between frames (pause, press and release).
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/base/prefetch.h"
#include "engine/base/profile.h"
#include "engine/core/registry.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/picking.h"
#include "engine/store/options.h"

namespace engine {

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

void World::count_for(FrameProfiler& p) const {
    p.set_tally(Tally::Objects, std::int64_t(objects_.size()));
    const PhysicsWorld::Counts c = physics_->counts();
    p.set_tally(Tally::Bodies, std::int64_t(c.bodies));
    p.set_tally(Tally::Volumes, std::int64_t(c.volumes));
    p.set_tally(Tally::Pairs, std::int64_t(c.pairs));
}

void World::frame(float real_seconds) {
    log_.end_frame();
    // Time
    ++time_.frame;
    time_.unscaled_delta = std::min(std::max(real_seconds, 0.0f), Time::max_delta);
    time_.frame_delta = time_.unscaled_delta * time_.time_scale;
    time_.delta = time_.frame_delta;
    time_.time += time_.frame_delta;

    // The player's bus volumes, as the settings screen left them (1 and 1 when never set).
    {
        const options::Applied& o = options();
        audio_.music_volume = o.music_volume;
        audio_.effects_volume = o.effects_volume;
    }

    profile_mark(Phase::Input);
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
    profile_mark(Phase::Updates);
    const std::uint64_t below = next_serial_;
    each_component(below, [](Component& c) {
        if (c.started_) c.update();
    });

    // Animators
    profile_mark(Phase::Animation);
    if (time_.frame_delta > 0) {
        each_listed(animated_, below, [this](GameObject& o) {
            if (o.active() && !o.removed()) o.animator()->advance(o, time_.frame_delta);
        });
    }

    // Audio sources play on real time unless audio is paused.
    if (!audio_.paused) {
        for (GameObject* o : audible_.list) o->audio()->advance(time_.unscaled_delta);
    }

    profile_mark(Phase::LateUpdates);
    if (FrameProfiler* p = profiler()) [[unlikely]]
        count_for(*p);
    flush_removals();
    change_scene();
    if (store_->dirty()) store_->save();
    input_.end_frame();
}

}  // namespace engine
