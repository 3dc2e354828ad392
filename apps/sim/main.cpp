// zedfront-sim: the game headless, for tests, bots and benchmarks. See platform/headless/sim.h,
// and platform/bot/cli.h for --bot (the bot plays the campaign).
#include <iostream>
#include <string>
#include <vector>

#include "platform/bot/cli.h"
#include "platform/headless/sim.h"

int main(int argc, char** argv) {
    if (bot::wants_bot(argc, argv))
        return bot::run_cli(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    return headless::run_sim(argc, argv, std::cout, std::cerr);
}
