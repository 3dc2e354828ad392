#include "game/combat/eshoot1.h"

#include "engine/base/input.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

namespace {
constexpr float kEvery = 0.5f;
}  // namespace

void eshoot1::reflect(engine::ClassBuilder<eshoot1>& b) {
    b.field("timA", &eshoot1::timA).field("bullet", &eshoot1::bullet).required("bullet");
}

void eshoot1::update() {
    // Pause and the second-chance offer do not stop it; only a live, started level does.
    if (!gameOn::gameon || !gameOn::gameStart || !world().input().key(engine::Key::Space)) return;
    timA += world().dt();
    if (timA > kEvery) {
        engine::GameObject& me = object();
        if (bullet) world().spawn(bullet, me.position(), me.rotation());
        timA = 0;
    }
}

}  // namespace game

ZF_COMPONENT(game::eshoot1, "eshoot1");
