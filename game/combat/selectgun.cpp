#include "game/combat/selectgun.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/combat/shooton.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"

namespace game {

namespace {
// Owned flags of weapons 1 to 4, by weapon number.
constexpr const char* kOwned[] = {nullptr, vocab::key::pistol, vocab::key::rifel, vocab::key::shot,
                                  vocab::key::bom};
}  // namespace

void selectgun::reflect(engine::ClassBuilder<selectgun>& b) {
    b.field("obj", &selectgun::obj);
    b.op("gunchange", &selectgun::gunchange);
    b.shared("random_i", &selectgun::random_i);
    b.shared("gun_num", &selectgun::gun_num);
}

void selectgun::start() {
    engine::Store& s = world().store();
    gun_num = s.get_int(vocab::key::gun_num);
    // Owned flags are exactly 0 or 1 from here on.
    for (int w = 1; w <= 4; ++w)
        if (s.get_int(kOwned[w]) != 1) s.set_int(kOwned[w], 0);
}

void selectgun::update() {
    engine::Store& s = world().store();
    s.set_int(vocab::key::gun_num, gun_num);
    random_i = gun_num;
    for (i = 0; i < static_cast<int>(obj.size()); ++i)
        if (engine::GameObject* o = obj[i].get()) o->set_active(i == random_i);
    // A negative number is out of range too, though it would never match a weapon below.
    if (gun_num >= static_cast<int>(obj.size()) || gun_num < 0) gun_num = 0;
    for (int w = 1; w <= 4; ++w)
        if (gun_num == w && s.get_int(kOwned[w]) == 0) gun_num = 0;
}

void selectgun::gunchange() {
    shooton::shootOOn = false;
    if (gun_num <= static_cast<int>(obj.size()) && gun_num < gameOn::gun_unlock) {
        gun_num += 1;
        world().spawn(vocab::res::reload_sound, object().position(), object().rotation());
    }
}

}  // namespace game

ZF_COMPONENT(game::selectgun, "selectgun");
