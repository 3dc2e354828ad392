#pragma once
// The quit button and the quit panel's actions.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class quit : public engine::Component {
public:
    engine::AudioRef aud;  // its own object's source, added when it starts

    static void reflect(engine::ClassBuilder<quit>& b);
    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;

    // Bound to the quit panel's buttons; the panel itself is shown and hidden by the bindings.
    void gameQuit_yes();
    void gameQuit_no();
    void gameQuit_panel();
};

}  // namespace game
