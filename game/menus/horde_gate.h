#pragma once
// The map's way into the horde: shut until the stored level says level `need` - 1 was won; its
// label tells which (or the best wave so far once open); pressed while open, loads `lev`.
#include <string>

#include "engine/core/registry.h"
#include "engine/scene/component.h"

namespace game {

class horde_gate : public engine::Component {
public:
    int need = 4;               // the stored "level" from which it opens
    std::string lev = "horde";  // the scene it loads
    engine::TextRef label;

    static void reflect(engine::ClassBuilder<horde_gate>& b);
    void update() override;
    void onclick();
    bool open() const;
};

}  // namespace game
