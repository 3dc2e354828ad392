/*
 * Looks its two targets up by name each frame, then lays the stick out in the frame object's
 * orientation while play runs. Outside play the point keeps its last local place unless the second
 * chance centres it.
 */
#include "game/player/newjoy.h"

#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"

namespace game {

void newjoy::reflect(engine::ClassBuilder<newjoy>& b) {
    b.field("joyB", &newjoy::joyB)
        .field("camx", &newjoy::camx)
        .field("camy", &newjoy::camy)
        .required("joyB");
}

void newjoy::update() {
    engine::World& w = world();
    engine::GameObject* p = w.find(vocab::name::Player);
    engine::GameObject* frame = w.find(vocab::name::CAm);
    player = p ? p->ref() : engine::ObjRef();
    campos = frame ? frame->ref() : engine::ObjRef();
    cam_x = w.input().axis(camx);
    cam_y = w.input().axis(camy);

    engine::GameObject* point = joyB.get();
    if (gameOn::play_runs()) {
        if (p) {
            object().set_position(p->position());
            if (frame) object().set_rotation(frame->rotation());
        }
        if (point) point->set_local_position({cam_x, 0, cam_y});
    }
    // Comes after the placement above, so the centre wins if both conditions hold in one frame.
    if (gameOn::re_chance && point) point->set_local_position({0, 0, 0});
}

}  // namespace game

ZF_COMPONENT(game::newjoy, "newjoy");
