/*
 * Keeps a pick-up above the ground and pays it out on contact. A player volume leads to take(),
 * which raises the shared counts in gameOn, records the weapon as owned in the store and spawns an
 * effect. A block volume removes the pick-up with no reward. Whichever comes first sets taken and
 * ends the matter.
 */
#include "game/combat/getbullet.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr float kFloor = -250;
constexpr float kProbe = 0.5f;
constexpr float kLift = 1;
constexpr float kLifeGain = 0.2f;

// Writes only over 0, so another value already stored under the key is kept.
void own(engine::Store& s, const char* key) {
    if (s.get_int(key) == 0) s.set_int(key, 1);
}
}  // namespace

void getbullet::reflect(engine::ClassBuilder<getbullet>& b) {
    b.field("gun_num", &getbullet::gun_num);
}

void getbullet::update() {
    engine::GameObject& me = object();
    if (me.position().y < kFloor) world().destroy(me);
    hit_down = world().physics().raycast(me.position(), -me.up(), kProbe);
    // Probe and lift both follow the pick-up's own up axis. Ground within 0.5 raises it by 1,
    // which takes it out of the probe's reach on level ground.
    if (hit_down && hit_down->object && hit_down->object->compare_tag(vocab::tag::ground))
        me.translate({0, kLift, 0}, engine::Space::Self);
}

void getbullet::on_trigger_enter(engine::Collider& other) {
    // Two player volumes entering in one step must not pay out twice.
    if (taken) return;
    if (other.object().compare_tag(vocab::tag::Player)) {
        taken = true;
        world().destroy(object());
        // Works after destroy because the object stays until the frame's end, so take can still
        // read its position.
        take();
    } else if (other.object().compare_tag(vocab::tag::block)) {
        taken = true;
        world().destroy(object());
    }
}

void getbullet::take() {
    engine::GameObject& me = object();
    engine::Store& s = world().store();
    const char* effect = nullptr;
    // The caps are tests before adding: 19 pistol rounds become 29.
    switch (gun_num) {
        case 0:
            effect = vocab::res::g1;
            if (gameOn::pistol_limit < gameOn::pistol_full) gameOn::pistol_limit += 10;
            own(s, vocab::key::pistol);
            break;
        case 1:
            effect = vocab::res::g2;
            if (gameOn::rifel_limit < gameOn::rifle_full) gameOn::rifel_limit += 20;
            own(s, vocab::key::rifel);
            break;
        case 2:
            effect = vocab::res::g3;
            // 9 shells pass the test and become 11; from 10 on nothing is added.
            if (gameOn::shot_limit <= 9) gameOn::shot_limit += 2;
            own(s, vocab::key::shot);
            break;
        case 3:
            effect = vocab::res::g4;
            if (gameOn::bom_limit <= 4) gameOn::bom_limit += 1;
            own(s, vocab::key::bom);
            break;
        case 4:
            effect = vocab::res::g5;
            if (gameOn::life < 1) gameOn::life += kLifeGain;
            // A gain can overshoot: 0.9 + 0.2 gives 1.1, which is cut back to 1.
            if (gameOn::life > 1) gameOn::life = 1;
            break;
        default:
            // Leaving here also keeps the null effect away from the spawn below.
            return;  // an unknown kind only goes away
    }
    world().spawn(effect, me.position(), me.rotation());
}

}  // namespace game

ZF_COMPONENT(game::getbullet, "getbullet");
