#pragma once
// Shows or hides a panel from a bound button: the settings screen, a question before quitting or
// starting over, the title's loading bar once PLAY is tapped. What the panel covers (`covered`)
// is hidden while it shows and back when it goes.
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class menu_panel : public engine::Component {
public:
    engine::ObjRef panel;
    std::vector<engine::ObjRef> covered;
    bool sound = true;  // the button click on show and hide

    static void reflect(engine::ClassBuilder<menu_panel>& b);
    void show();
    void hide();
    void hold() {}  // a backdrop's binding: it takes the taps meant for what it covers
};

}  // namespace game
