#pragma once
// Weapon choice. `gun_num` is the weapon in the soldier's hand: 0 knife, 1 pistol, 2 rifle,
// 3 shotgun, 4 hand bombs. It is kept in the stored "gun_num", the selected weapon's object is
// shown, and a selection that is out of range or not owned falls back to the knife.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class selectgun : public engine::Component {
public:
    inline static int random_i = 0;  // this frame's selection before corrections; buttons show it
    inline static int gun_num = 0;

    std::vector<engine::ObjRef> obj;  // one object per weapon number

    static void reflect(engine::ClassBuilder<selectgun>& b);
    void start() override;
    void update() override;

    void gunchange();  // next weapon, up to the unlocked ones

private:
    int i = 0;
};

}  // namespace game
