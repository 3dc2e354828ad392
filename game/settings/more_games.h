#pragma once
// The MORE GAMES button shows only when the project names the maker's page ("maker_url").
#include "engine/core/reflect.h"
#include "engine/scene/component.h"

namespace game {

class more_games : public engine::Component {
public:
    static void reflect(engine::ClassBuilder<more_games>& b);
    void start() override;
};

}  // namespace game
