#pragma once
// The reset button: on lift, every stored key is deleted (progress, coins, weapons, sound).
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class rset_game : public engine::Component {
public:
    engine::AudioRef aud;  // its own object's source, added when it starts

    static void reflect(engine::ClassBuilder<rset_game>& b);
    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
};

}  // namespace game
