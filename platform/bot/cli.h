#pragma once
// zedfront-sim --bot: the bot plays the campaign from the first scene of the build list.
//
//   zedfront-sim --bot --content DIR --data DIR [--seed N] [--frames N] [--dt S]
//                [--store-int KEY=N]... [--store-float KEY=X]... [--verbose]
//
// One row a level on `out` (level, seed, won, game seconds, life left, coins banked, attempts).
// Exit status: 0 the ending was reached with every level won at the first attempt; 1 it was not
// (a level lost, or the frames ran out); 2 bad arguments, content or data folder.
#include <ostream>
#include <string>
#include <vector>

namespace bot {

// Whether the command line asks for the bot (a "--bot" among the arguments).
bool wants_bot(int argc, char** argv);
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bot
