/*
 * Sets the animator's speed to the upgrade's scale for the weapon in shootpos while pos holds the
 * firing stance, and to 1 otherwise.
 */
#include "game/combat/fire_rate.h"

#include "engine/animation/animator.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"
#include "game/progress/upgrades.h"

namespace game {

namespace {
constexpr int kFiringStance = 2;
}

void fire_rate::update() {
    engine::Animator* a = object().animator();
    if (!a) return;
    float want = 1;
    if (a->get_int(vocab::anim::pos) == kFiringStance)
        want = upgrades::rate_scale(world().store(),
                                    static_cast<int>(a->get_float(vocab::anim::shootpos)));
    // After a change, sped_ allows one more write that restores speed 1; then the animator is left
    // alone.
    if (want != 1 || sped_) {
        a->speed = want;
        sped_ = want != 1;
    }
}

}  // namespace game

ZF_COMPONENT(game::fire_rate, "fire_rate");
