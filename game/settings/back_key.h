#pragma once
// The back key (Escape on the desktop) on a screen without a level: it closes the topmost open
// panel of `overlays` (settings, a question, the shop); with none open it does what the screen's
// back means: press `button` (a UI button, e.g. the map's HOME or a cut-scene's SKIP), or show
// `ask` (the quit question on the title), or go to the scene `to`.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class back_key : public engine::Component {
public:
    std::vector<engine::ObjRef> overlays;  // last is topmost
    engine::ObjRef button;
    engine::ObjRef ask;
    std::string to;

    static void reflect(engine::ClassBuilder<back_key>& b);
    void update() override;
    void back();  // as the key does; for a BACK button on a panel too
};

}  // namespace game
