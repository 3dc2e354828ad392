/*
 * Paints the weapon buttons from state that selectgun owns. Each frame the tint follows random_i,
 * the choice selectgun published before correcting gun_num, and the visibility follows the stored
 * owned flags; nothing is written back.
 */
#include "game/combat/selectgun1.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/combat/selectgun.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
constexpr engine::vec4 kSelected{0, 1, 0, 1};
constexpr engine::vec4 kOther{1, 1, 1, 1};
constexpr const char* kOwned[] = {nullptr, vocab::key::pistol, vocab::key::rifel, vocab::key::shot,
                                  vocab::key::bom};
constexpr int kButtons = 5;
}  // namespace

void selectgun1::reflect(engine::ClassBuilder<selectgun1>& b) {
    b.field("obj2", &selectgun1::obj2);
    b.min_size("obj2", kButtons);  // buttons 1 to 4 are addressed directly
}

void selectgun1::update() {
    for (i = 0; i < static_cast<int>(obj2.size()); ++i) {
        engine::GameObject* o = obj2[i].get();
        if (o && o->ui()) o->ui()->image = i == selectgun::random_i ? kSelected : kOther;
    }
    const engine::Store& s = world().store();
    // Starts at 1 because kOwned[0] is null: the knife has no owned flag. A sixth button would be
    // tinted above but not switched here.
    for (int w = 1; w < kButtons && w < static_cast<int>(obj2.size()); ++w)
        if (engine::GameObject* o = obj2[w].get()) o->set_active(s.get_int(kOwned[w]) != 0);
}

}  // namespace game

ZF_COMPONENT(game::selectgun1, "selectgun1");
