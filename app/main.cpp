// The game executable: for now the headless game with a bot (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "content/headless_game.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return content::RunnerMain(args, std::cout, std::cerr);
}
