/*
 * Small helpers without state of their own: callers pass in the component, reference or object to
 * act on, and an unset bar is skipped quietly.
 */
#include "game/enemies/area_trigger.h"

#include "engine/animation/animator.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game::area {

bool is_player(const engine::Collider& other) {
    return other.object().compare_tag(vocab::tag::Player);
}

void door_sound(engine::Component& self) {
    engine::GameObject& me = self.object();
    self.world().spawn(vocab::res::doorsound, me.position(), me.rotation());
}

void set_pos(const engine::AnimatorRef& ani, int pos) {
    engine::GameObject* o = ani.get();
    if (o && o->animator()) o->animator()->set_int(vocab::anim::pos, pos);
}

void set_bar(const engine::ObjRef& bar, float x) {
    // y and z are written as well because collapse_bar zeroes them; x alone would leave the bar
    // flat.
    if (engine::GameObject* o = bar.get()) o->set_local_scale({x, 1, 1});
}

void collapse_bar(const engine::ObjRef& bar) {
    if (engine::GameObject* o = bar.get()) o->set_local_scale({0, 0, 0});
}

void close_triggers(engine::GameObject& obj) {
    // Solid colliders are left as they are.
    for (const auto& c : obj.colliders())
        if (c->trigger()) c->set_enabled(false);
}

}  // namespace game::area
