#include "game/gamestate/button_sound.h"

#include "engine/scene/parts.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void play_button_sound(engine::GameObject& obj) {
    // The components add their source when they start; an action bound to a button may still
    // arrive first, so make sure there is one.
    engine::AudioSource& src = obj.add_audio();
    src.clip = obj.world().load_clip(vocab::res::sound_button);
    src.play();
}

}  // namespace game
