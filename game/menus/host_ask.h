#pragma once
// A button for what only the host can do (the browser's full screen, saving a report of the
// session): its press asks the host by name. Where the host does not offer it, the object is put
// away when it is made, so no button is there that does nothing.
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class host_ask : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<host_ask>& b);
    void awake() override;
    void ask();

    std::string name;  // what the host is asked: "full_screen", "save_report"
};

}  // namespace game
