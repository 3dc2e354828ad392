#pragma once
// A zone button: the player standing in its trigger volume shows the play button, whose click
// requests the scene `lev`.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"

namespace game {

class goscene1 : public engine::Component {
public:
    std::string lev;  // scene to request
    engine::AudioSource* aud = nullptr;
    engine::ObjRef playbut;  // shown while the player is in the zone

    static void reflect(engine::ClassBuilder<goscene1>& b);
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void onclick();  // bound to the play button

private:
    void show_playbut(bool on);
};

}  // namespace game
