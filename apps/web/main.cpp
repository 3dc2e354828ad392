// zedfront in the browser: the game's names for the platform, and what the page shows its tests.
#include "engine/scene/world.h"
#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "game/player/sold.h"
#include "platform/web/app.h"

namespace {

// Starts the game in the browser by handing the web platform a set of hooks: the game's control
// names, its car mode, and a function that copies the static game flags and one soldier's pose
// into JSON.
nlohmann::json test_state(engine::World& world) {
    nlohmann::json j = {{"gameStart", game::gameOn::gameStart},
                        {"gamePause", game::gameOn::gamePause},
                        {"gameOver", game::gameOn::gameOver},
                        {"play", game::gameOn::play_runs()},
                        {"level", game::gameOn::level}};
    for (const auto& obj : world.objects()) {
        // The world's list can still hold removed objects, so they are passed over. The first
        // remaining object with a sold is reported; if there is none, the "soldier" key is absent.
        if (obj->removed() || !obj->get<game::sold>()) continue;
        const engine::vec3 p = obj->position();
        j["soldier"] = {{"position", {p.x, p.y, p.z}}, {"yaw", obj->euler().y}};
        break;
    }
    return j;
}

}  // namespace

int main() {
    namespace st = game::vocab::stick;
    web::WebHooks hooks;
    hooks.controls = {st::joyX, st::joyY, st::JOYXm, st::JOYYm, st::shoot};
    hooks.car_level = [] { return game::gameOn::carmode; };
    hooks.test_state = test_state;
    web::start(hooks);
    return 0;
}
