/*
 * Sets up a zombie variant through the `kind` values given to its base class, and answers each hit
 * tag with its own damage, push and blood.
 */
#include "game/enemies/enemy_2.h"

#include "engine/core/registry.h"
#include "game/gamestate/vocabulary.h"

namespace game {

enemy_2::enemy_2()
    : zombie(kind{/*close_reach*/ 1.5f, /*early_fall*/ true, /*exact_path*/ false,
                  /*attack_needs_path*/ true, /*dead_bar_y*/ 0}) {}

void enemy_2::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.object();
    if (o.compare_tag(vocab::tag::phit) && alive()) {
        hurt_by(0.1f);
        push_back(10);
        blood();
    }
    if (o.compare_tag(vocab::tag::phit2) && alive()) {
        hurt_by(0.1f);
        push_back(10);
        blood();
    }
    if (o.compare_tag(vocab::tag::phit3) && alive()) {
        hurt_by(0.5f);
        push_back(2);
        blood();
    }
    if (o.compare_tag(vocab::tag::bom) && alive()) {
        // A blast empties the bar outright, whatever was left.
        lifebar->set_local_scale({0, 1, 1});
        blood();
    }
    // Tested apart from alive(), since the bar may just have been emptied above; a body already
    // dead is pushed as well.
    if (o.compare_tag(vocab::tag::bom)) push_back(50);
    if (aim_marker(other)) show_map(true);
}

}  // namespace game

ZF_COMPONENT(game::enemy_2, "enemy_2");
