#include "game/audio/impact_sound.h"

#include "engine/core/registry.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
#include "engine/scene/physics_world.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {

bool metal_name(std::string_view n) {
    return n == "drum" || n == "bin" || n == "door";
}

}  // namespace

Surface surface_of(const engine::GameObject& hit) {
    for (const engine::GameObject* o = &hit; o; o = o->parent()) {
        if (o->name() == vocab::name::enemy || o->tag() == vocab::tag::enemyhit)
            return Surface::flesh;
        if (metal_name(o->name())) return Surface::metal;
    }
    return Surface::wall;
}

void impact_sound::reflect(engine::ClassBuilder<impact_sound>& b) {
    b.field("wall", &impact_sound::wall)
        .field("metal", &impact_sound::metal)
        .field("reach", &impact_sound::reach);
}

void impact_sound::sound(Surface s) {
    done_ = true;
    engine::AudioSource* a = object().audio();
    const engine::ClipRef& clip = s == Surface::metal ? metal : wall;
    if (s == Surface::flesh || !a || !clip) return;
    a->clip = clip;
    a->play();
}

void impact_sound::update() {
    if (done_) return;
    // The marker sits on what the aim ray hit: the nearest surface a short ray along each axis
    // finds from there is that thing (scenery has no body, so no contact would tell).
    static const engine::vec3 axes[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                        {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    const engine::vec3 at = object().position();
    const engine::GameObject* nearest = nullptr;
    float best = reach;
    for (const engine::vec3& d : axes) {
        const auto hit = world().physics().raycast(at, d, reach);
        if (!hit || !hit->object || hit->object == &object() || hit->distance >= best) continue;
        if (hit->object->tag() == vocab::tag::Player) continue;  // the soldier or car
        best = hit->distance;
        nearest = hit->object;
    }
    sound(nearest ? surface_of(*nearest) : Surface::wall);
}

}  // namespace game

ZF_COMPONENT(game::impact_sound, "impact_sound");
