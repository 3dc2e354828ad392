/*
 * Plays the object's audio source whenever its own updates resume after a gap in frame numbers.
 * Starting from -2 makes the first update count as such a gap.
 */
#include "game/audio/playshown.h"

#include "engine/core/registry.h"
#include "engine/scene/parts.h"
#include "engine/scene/world.h"

namespace game {

void playshown::reflect(engine::ClassBuilder<playshown>&) {}

void playshown::update() {
    const std::int64_t frame = world().time().frame;
    if (frame != last_frame_ + 1)
        if (engine::AudioSource* a = object().audio()) a->play();
    last_frame_ = frame;
}

}  // namespace game

ZF_COMPONENT(game::playshown, "playshown");
