// zedfront-sim: the game headless, for tests, bots and benchmarks. See platform/headless/sim.h.
#include <iostream>

#include "platform/headless/sim.h"

int main(int argc, char** argv) {
    return headless::run_sim(argc, argv, std::cout, std::cerr);
}
