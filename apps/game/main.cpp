// zedfront: the game in a window (see platform/desktop/options.h for the command line).
// zedfront --bot [other options]: the bot plays the campaign in the window, for a person to watch.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "platform/bot/driver.h"
#include "platform/desktop/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    namespace st = game::vocab::stick;
    desktop::DesktopHooks hooks;
    hooks.car_level = [] { return game::gameOn::carmode; };
    hooks.controls = {st::joyX, st::joyY, st::JOYXm, st::JOYYm, st::shoot};
    std::optional<bot::Driver> driver;
    if (auto it = std::find(args.begin(), args.end(), "--bot"); it != args.end()) {
        args.erase(it);
        driver.emplace(1);
        hooks.hands = [&driver](engine::World& world, const ui::Layout& layout,
                                engine::vec2 screen) {
            const bot::BotInput in = driver->think(world, layout, screen);
            bot::Hands::sticks(in, world);
            return in.finger;
        };
    }
    return desktop::run_desktop(args, std::cout, std::cerr, hooks);
}
