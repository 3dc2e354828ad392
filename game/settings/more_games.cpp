/*
 * Hides its own object at start unless the project settings hold a non-empty string for the
 * maker's page.
 */
#include "game/settings/more_games.h"

#include "engine/content/desc.h"
#include "engine/core/registry.h"
#include "engine/scene/world.h"
#include "game/gamestate/vocabulary.h"

namespace game {

void more_games::reflect(engine::ClassBuilder<more_games>&) {}

void more_games::start() {
    const auto& settings = world().project().settings;
    auto it = settings.find(vocab::setting::maker_url);
    // The order matters: the value is read as a string only once it is known to exist and to be
    // one.
    const bool set = it != settings.end() && it->is_string() && !it->get<std::string>().empty();
    if (!set) object().set_active(false);
}

}  // namespace game

ZF_COMPONENT(game::more_games, "more_games");
