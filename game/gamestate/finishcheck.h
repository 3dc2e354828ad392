#pragma once
// Keeps the finish and its message hidden until enough people are saved (checked while play runs).
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class finishcheck : public engine::Component {
public:
    engine::ObjRef finishtrig;  // the finish object
    engine::ObjRef msgs;        // the message shown with it

    static void reflect(engine::ClassBuilder<finishcheck>& b);
    void start() override;
    void update() override;

private:
    void show(bool on);
};

}  // namespace game
