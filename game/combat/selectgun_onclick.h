#pragma once
// One weapon button: pressing it selects its weapon. Ownership is not checked here; selectgun
// undoes an unowned choice a frame later and selectgun1 hides the buttons of unowned weapons.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class selectgun_onclick : public engine::Component {
public:
    int gunnum = 0;  // the weapon number this button selects

    static void reflect(engine::ClassBuilder<selectgun_onclick>& b);
    void OnClick();
};

}  // namespace game
