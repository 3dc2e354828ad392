/*
 * Looks up the player and the enemy by name on each update, aims the arrow and opens or closes the
 * finish. Entering the open volume then raises the shared win flag, which gameOn::update turns
 * into the win screen, or loads the scene named by movienum.
 */
#include "game/gamestate/finish_trig.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
const engine::vec3 kClosed{1, 0, 0};
const engine::vec3 kOpen{0, 1, 0};
}  // namespace

void finish_trig::reflect(engine::ClassBuilder<finish_trig>& b) {
    b.field("arowpoint", &finish_trig::arowpoint)
        .field("player", &finish_trig::player)
        .field("movieOn", &finish_trig::movieOn)
        .field("movienum", &finish_trig::movienum)
        .field("enemy", &finish_trig::enemy)
        .field("carmode", &finish_trig::carmode);
}

void finish_trig::set_open(bool open) {
    engine::GameObject& me = object();
    // Collider and renderer are both optional; a missing one is skipped and the other still
    // changes.
    if (engine::Collider* c = me.collider()) c->set_enabled(open);
    if (engine::Renderer* r = me.renderer()) r->emission = open ? kOpen : kClosed;
}

void finish_trig::update() {
    engine::GameObject& me = object();
    engine::GameObject* p = world().find(vocab::name::Player);
    // A failed lookup stores an empty reference, so the field never keeps the object of an earlier
    // frame.
    player = p ? p->ref() : engine::ObjRef();
    if (p && arowpoint) {
        arowpoint->set_position(p->position());
        arowpoint->look_at(me.position());
    }
    if (!carmode) {
        engine::GameObject* e = world().find(vocab::name::enemy);
        enemy = e ? e->ref() : engine::ObjRef();
        set_open(e == nullptr);
    } else {
        set_open(true);
    }
}

void finish_trig::on_trigger_enter(engine::Collider& other) {
    // Compares the object's name, not its tag as getcoins does, so renaming the player object
    // would stop the finish from reacting.
    if (other.object().name() != vocab::name::Player) return;
    engine::GameObject& me = object();
    if (movieOn == 0) {
        gameOn::gameWin = true;
        world().spawn(vocab::res::win, me.position(), me.rotation());
    } else if (movieOn == 1) {
        world().load_scene(movienum);
        world().spawn(vocab::res::win, me.position(), me.rotation());
    }
}

}  // namespace game

ZF_COMPONENT(game::finish_trig, "finish_trig");
