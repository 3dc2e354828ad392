// zedfront: the game in a window (see platform/desktop/options.h for the command line).
#include <iostream>
#include <string>
#include <vector>

#include "game/gamestate/gameOn.h"
#include "game/gamestate/vocabulary.h"
#include "platform/desktop/app.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    namespace st = game::vocab::stick;
    desktop::DesktopHooks hooks;
    hooks.car_level = [] { return game::gameOn::carmode; };
    hooks.controls = {st::joyX, st::joyY, st::JOYXm, st::JOYYm, st::shoot};
    return desktop::run_desktop(args, std::cout, std::cerr, hooks);
}
