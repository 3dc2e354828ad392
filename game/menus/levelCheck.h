#pragma once
// A level button of the map: shows its number, locks itself until the stored level reaches it,
// and starts its level scene when tapped. Only the current level (number == stored "level") is
// pressable; finished and locked ones have their hit volume switched off.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"
#include "engine/scene/parts.h"

namespace game {

class levelCheck : public engine::Component {
public:
    int levelnumber = 0;
    std::string levelcheck;  // the level's scene name, rewritten each frame
    engine::ObjRef lockscreen;
    engine::TextRef leveltext;
    engine::ObjRef shine;                // its material colour shows the state
    engine::AudioSource* aud = nullptr;  // this object's own source, added at creation

    static void reflect(engine::ClassBuilder<levelCheck>& b);
    void awake() override;
    void start() override;
    void update() override;
    void on_pointer_down() override;
    void on_pointer_up() override;

private:
    void refresh();
    void set_shine(const engine::vec4& c);
    void set_hit_volume(bool on);
    bool hit_volume_on() const;
    bool pressed_ = false;  // the press reached an enabled volume
};

}  // namespace game
