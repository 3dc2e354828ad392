#pragma once
// Opens the maker's web page (the project setting "maker_url") in the system's browser, on a
// press of its volume or from a bound button.
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class url_go : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<url_go>& b);
    void on_pointer_down() override;
    void gourl();
};

}  // namespace game
