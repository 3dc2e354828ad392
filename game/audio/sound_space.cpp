#include "game/audio/sound_space.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"

namespace game {

void sound_space::reflect(engine::ClassBuilder<sound_space>&) {}

void sound_space::update() {
    // Renewed each frame, so it ends with the level without a goodbye.
    engine::World& w = world();
    w.audio().spatial_until = w.time().frame + 1;
}

}  // namespace game

ZF_COMPONENT(game::sound_space, "sound_space");
