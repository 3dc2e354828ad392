#include "game/audio/impact_sound.h"

#include "engine/core/registry.h"
#include "engine/scene/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/parts.h"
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
        .field("wait", &impact_sound::wait);
}

void impact_sound::sound(Surface s) {
    done_ = true;
    engine::AudioSource* a = object().audio();
    const engine::ClipRef& clip = s == Surface::metal ? metal : wall;
    if (s == Surface::flesh || !a || !clip) return;
    a->clip = clip;
    a->play();
}

void impact_sound::on_trigger_enter(engine::Collider& other) {
    if (done_) return;
    // The player (soldier or car) is not what the shot lands on.
    const engine::GameObject& o = other.object();
    if (o.tag() == vocab::tag::Player) return;
    sound(surface_of(o));
}

void impact_sound::update() {
    if (done_) return;
    age_ += world().dt();
    if (age_ >= wait) sound(Surface::wall);
}

}  // namespace game

ZF_COMPONENT(game::impact_sound, "impact_sound");
