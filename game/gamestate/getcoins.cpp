/*
 * Pulls the coin toward the player on each update until a trigger ends it: the player's tag
 * credits the shared coin count and spawns an effect, the block tag removes the coin without
 * credit.
 */
#include "game/gamestate/getcoins.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kFloor = -25;
constexpr float kCoinValue = 10;
}  // namespace

void getcoins::reflect(engine::ClassBuilder<getcoins>& b) {
    b.field("lerpon", &getcoins::lerpon);
}

void getcoins::start() {
    lerpon = true;
}

void getcoins::update() {
    engine::GameObject& me = object();
    // A coin that has dropped below the floor height is removed uncollected.
    if (me.position().y < kFloor) world().destroy(me);
    engine::GameObject* p = world().find(vocab::name::Player);
    if (lerpon && p) {
        const engine::vec3 a = me.position();
        // The step is per update, not scaled by time: a distance of 8 becomes 4, then 2, then 1.
        me.set_position(a + (p->position() - a) * 0.5f);
    }
}

void getcoins::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& me = object();
    if (other.object().compare_tag(vocab::tag::Player)) {
        gameOn::coins += kCoinValue;
        world().destroy(me);
        world().spawn(vocab::res::coins, me.position(), me.rotation());
    } else if (other.object().compare_tag(vocab::tag::block)) {
        world().destroy(me);
    }
}

}  // namespace game

ZF_COMPONENT(game::getcoins, "getcoins");
