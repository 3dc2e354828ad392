/*
 * Overwrites the renderer's offset with speed times clock time: speedx 0.5 at time 4 gives an x
 * offset of 2. An object without a renderer is skipped.
 */
#include "game/enemies/offetroll.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void offetroll::reflect(engine::ClassBuilder<offetroll>& b) {
    b.field("speedx", &offetroll::speedx).field("speedy", &offetroll::speedy);
}

void offetroll::update() {
    engine::Renderer* r = object().renderer();
    if (!r) return;
    const float t = world().time().time;
    r->texture_offset = {speedx * t, speedy * t};
}

}  // namespace game

ZF_COMPONENT(game::offetroll, "offetroll");
