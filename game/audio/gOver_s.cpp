#include "game/audio/gOver_s.h"

#include "engine/core/registry.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {
void show(const engine::ObjRef& r, bool on) {
    if (engine::GameObject* o = r.get()) o->set_active(on);
}
}  // namespace

void gOver_s::reflect(engine::ClassBuilder<gOver_s>& b) {
    b.field("sou", &gOver_s::sou, 2).required("sou");
}

void gOver_s::start() {
    for (auto& s : sou) show(s, false);
}

void gOver_s::update() {
    if (sou.size() < 2) return;  // content always gives both
    if (gameOn::gameon && gameOn::gameStart) {
        show(sou[0], true);
        show(sou[1], false);
    }
    // In the frame of death both rules apply and the game-over sound wins.
    if (gameOn::life <= 0) {
        show(sou[1], true);
        show(sou[0], false);
    }
}

}  // namespace game

ZF_COMPONENT(game::gOver_s, "gOver_s");
