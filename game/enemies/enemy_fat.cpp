/*
 * Sets up the fat variant through its `kind` values and splits the blast in two: entering it only
 * pushes, while staying in it drains the bar.
 */
#include "game/enemies/enemy_fat.h"

#include "engine/core/registry.h"
#include "game/gamestate/vocabulary.h"

namespace game {

enemy_fat::enemy_fat()
    : zombie(kind{/*close_reach*/ 2, /*early_fall*/ false, /*exact_path*/ true,
                  /*attack_needs_path*/ false, /*dead_bar_y*/ 1}) {}

void enemy_fat::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.object();
    if (o.compare_tag(vocab::tag::phit) && alive()) {
        hurt_by(0.1f);
        push_back(5);
        blood();
    }
    if (o.compare_tag(vocab::tag::phit2) && alive()) {
        // Half of what "phit" passes, so here the second shot tag is the weaker one.
        hurt_by(0.05f);
        push_back(5);
        blood();
    }
    if (o.compare_tag(vocab::tag::phit3) && alive()) {
        hurt_by(0.2f);
        push_back(5);
        blood();
    }
    if (o.compare_tag(vocab::tag::bom) && alive()) push_back(15);
    if (aim_marker(other)) show_map(true);
}

void enemy_fat::on_trigger_stay(engine::Collider& other) {
    if (other.object().compare_tag(vocab::tag::bom) && alive()) {
        // Each call takes 0.03, so a full bar is used up on the 34th (33 * 0.03 = 0.99). The
        // result may fall below zero.
        lifebar->set_local_scale({lifebar->local_scale().x - 0.03f, 1, 1});
        blood();
    }
}

}  // namespace game

ZF_COMPONENT(game::enemy_fat, "enemy_fat");
