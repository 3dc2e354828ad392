#pragma once
// A 3D button that requests a named scene when the finger is lifted (wherever it is lifted).
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"

namespace game {

class goscene : public engine::Component {
public:
    std::string lev;  // scene to request
    engine::AudioSource* aud = nullptr;

    static void reflect(engine::ClassBuilder<goscene>& b);
    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
};

}  // namespace game
